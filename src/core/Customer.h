#pragma once

/// Looks one customer up in CustMst of the configuration database (cfgData.ConfigDB, which
/// must be connected) and hands the details over in the parameter slots: gParamI 1 = CustID,
/// gParamS 1..5 = Name, Status, DEBAccount, DebitOrder, Billable. Every slot is emptied
/// first; false when there is no such customer.
/// A database error is shown in a message box and then thrown as EDatabaseError; callers
/// catch it.
bool LoadCustomer(int custID);
