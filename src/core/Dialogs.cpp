#include "core/Dialogs.h"

#include "core/Globals.h"
#include "core/cmn001.h"
#include "core/cmn003.h"
#include "core/cmn004.h"
#include "core/cmn006.h"
#include "data/DataModules.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QFrame>

using crv::ui::Modal;

namespace {

// Parent of the system dialogs: the active window, so they stay in front of the screen.
QWidget *dialogParent()
{
    return QApplication::activeWindow();
}

} // namespace

QString QueryModuleName()
{
    return QStringLiteral("DataUCMN");
}

void ShowSystemError(const QString &errorNo, const QString &message, const QString &programName,
                     const QString &routine)
{
    ClearParamCache(QString());
    QString text = message;
    if (errorNo.startsWith(QLatin1Char('&'))) {
        bool isNumber = false;
        const int n = errorNo.mid(1).trimmed().toInt(&isNumber);
        if (isNumber) {
            // A failing catalogue look-up has shown its own error; the caller's message follows.
            try {
                if (LookupErrorMessage(n))
                    text = gErrorMessage;
            } catch (const std::exception &) {
            }
        }
    }

    TfrmCMN001 dialog(dialogParent());
    dialog.xErrorNo = errorNo;
    dialog.xMessage = QStringLiteral("\r") + text;
    dialog.xComment = QStringLiteral("\r") + gErrorComment;
    dialog.xRoutine = routine;
    dialog.xPrgName = programName;
    dialog.xVersion = gProgramVersion;
    if (!gLogMessage.trimmed().isEmpty()) {
        dialog.xLogMsg = gLogMessage;
        gLogMessage.clear();
    }
    if (gErrorComment.trimmed().isEmpty()) {
        dialog.pnlComments->hide();
        dialog.setFixedHeight(320);
    }
    Modal::exec(&dialog);
    Modal::processPendingEvents();
    gErrorMessage.clear();
    gErrorComment.clear();
}

bool LookupErrorMessage(int errorNo)
{
    gErrorMessage.clear();
    gErrorComment.clear();
    crv::sql::Query query(&cData.CorvaneCommon);
    query.setSql(QStringLiteral("SELECT [ErrorNo], [Message], [Comment] ")
                 + QStringLiteral(" FROM vcErrorMessages WITH (NOLOCK) ")
                 + QStringLiteral(" WHERE [Suite] = ") + crv::sql::SqlQuote(gCurrentSuite)
                 + QStringLiteral(" AND [ErrorNo] = ")
                 + crv::sql::SqlQuote(QString::number(errorNo)));
    if (!query.open()) {
        const QString error = query.lastError();
        ShowSystemError(QStringLiteral("999999"),
                        QStringLiteral("SQL Error on Table: vcErrorMessages :-\r") + error,
                        QueryModuleName(), QString());
        throw EDatabaseError(error);
    }
    const bool found = !query.eof();
    if (found) {
        gErrorMessage = query.fieldStr(QStringLiteral("Message"));
        gErrorComment = query.fieldStr(QStringLiteral("Comment"));
    }
    query.close();
    return found;
}

void ShowSystemMessage(const QString &text, int timerMs)
{
    TfrmCMN003 dialog(dialogParent());
    dialog.xMessage = text;
    dialog.xTimer = timerMs;
    Modal::exec(&dialog);
    Modal::processPendingEvents();
}

void ShowSystemWarning(const QString &text, int timerMs)
{
    TfrmCMN006 dialog(dialogParent());
    dialog.xWarning = text;
    dialog.xTimer = timerMs;
    Modal::exec(&dialog);
    Modal::processPendingEvents();
}

bool ShowSystemPrompt(const QString &title, const QString &text)
{
    TfrmCMN004 dialog(dialogParent());
    dialog.xTitle = title;
    dialog.xMessage = QStringLiteral("\r") + text;
    Modal::exec(&dialog);
    const bool result = dialog.xResult;
    Modal::processPendingEvents();
    return result;
}

void ReportException(const std::exception &error, const QString &programName,
                     const QString &routine)
{
    QString text;
    QString number = QStringLiteral("999-99");
    if (const auto *db = dynamic_cast<const EDatabaseError *>(&error)) {
        text = db->text;
        number = QStringLiteral("999999");
    } else if (const auto *conn = dynamic_cast<const EConnectError *>(&error)) {
        text = conn->text;
        number = QStringLiteral("999999");
    } else {
        text = QString::fromLocal8Bit(error.what());
    }
    ShowSystemError(number, text, programName, routine);
}

bool RunGuarded(const QString &programName, const QString &routine,
                const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        ReportException(e, programName, routine);
    } catch (...) {
        ShowSystemError(QStringLiteral("999-99"), QStringLiteral("Unknown error"), programName,
                        routine);
    }
    return false;
}
