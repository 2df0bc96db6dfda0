#pragma once

#include <QString>

/// Category under which the report designer lists the suite's functions.
inline const QString kReportFunctionCategory = QStringLiteral("Corvane Functions");

/// Registers the suite's 57 report functions with the report function registry, in their
/// order; called once at start, before the main window exists (registering again replaces).
void RegisterReportFunctions();

// The functions that read the company database (connection Corvane of gData). Each catches
// its own database errors.

/// WHNAME of a warehouse in SYSWH; empty company/branch codes take the configured ones;
/// empty when a code is missing, no row matches or the database fails.
QString rep_WHName(const QString &company, const QString &branch, const QString &warehouse);
/// The debtor's total balance (current to over 180 days) for a period; 0 when none or on error.
double rep_DebtorBalance(const QString &account, int period);
/// The selection criteria of gReportCriteria as aligned lines, each ended by a CR alone.
QString rep_SelectionCriteria();
/// MSGTEXT of SYSMESSAGE for the configured company and branch; "ERROR : ..." on failure.
QString rep_Message(const QString &modCode, const QString &msgCode);
/// BRName of SYSBranch; empty arguments take the configured company and branch.
QString rep_DBBranchName(const QString &company, const QString &branch);
/// TenderDesc of the configured company's tender type ("1" to "4").
QString rep_TenderType(const QString &tenderType);
