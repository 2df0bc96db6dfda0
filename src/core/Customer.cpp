#include "core/Customer.h"

#include "core/Globals.h"
#include "data/DataModules.h"
#include "platform/sql/Connection.h"
#include "platform/ui/Modal.h"

#include <QMessageBox>

bool LoadCustomer(int custID)
{
    ClearParamCache();

    crv::sql::Query query(&cfgData.ConfigDB);
    query.setSql(QStringLiteral("SELECT * FROM CustMst WITH (NOLOCK) ")
                 + QStringLiteral(" WHERE [CustID] = ")
                 + crv::sql::SqlQuote(QString::number(custID)));
    if (!query.open()) {
        const QString message = query.lastError();
        crv::ui::Modal::message(QMessageBox::Critical, nullptr, QStringLiteral("Error"),
                                QStringLiteral("SQL Error on Table: Config.CustMst :-") + u'\r'
                                    + message,
                                QMessageBox::Ok);
        throw EDatabaseError(message);
    }
    if (query.isEmpty()) {
        query.close();
        return false;
    }
    gParamI[1] = query.fieldInt(QStringLiteral("CustID"));
    gParamS[1] = query.fieldStr(QStringLiteral("Name"));
    gParamS[2] = query.fieldStr(QStringLiteral("Status"));
    gParamS[3] = query.fieldStr(QStringLiteral("DEBAccount"));
    gParamS[4] = query.fieldStr(QStringLiteral("DebitOrder"));
    gParamS[5] = query.fieldStr(QStringLiteral("Billable"));
    query.close();
    return true;
}
