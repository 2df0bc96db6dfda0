#pragma once

#include <QString>

#include <exception>
#include <functional>

/// Program name the global routines pass to ShowSystemError (the query module).
QString QueryModuleName();

/// Shows the "System Error" dialog (TfrmCMN001). An errorNo "&n" takes its text and comment
/// from the catalogue vcErrorMessages of the current suite. Empties the parameter slots first,
/// gErrorMessage and gErrorComment after, and shows a pending gLogMessage once. Never throws.
void ShowSystemError(const QString &errorNo, const QString &message, const QString &programName,
                     const QString &routine);

/// Looks a number up in vcErrorMessages of gCurrentSuite; true when found, with gErrorMessage
/// and gErrorComment filled. An SQL error is shown as "999999" and then thrown on as
/// EDatabaseError (data/DataModules.h).
bool LookupErrorMessage(int errorNo);

/// Shows the "System Message" dialog (TfrmCMN003); a timerMs above 0 closes it by itself.
void ShowSystemMessage(const QString &text, int timerMs = 0);

/// Shows the "System Warning" dialog (TfrmCMN006); a timerMs above 0 closes it by itself.
void ShowSystemWarning(const QString &text, int timerMs = 0);

/// Asks a Yes/No question in the "System Prompt" dialog (TfrmCMN004); true for Yes only.
bool ShowSystemPrompt(const QString &title, const QString &text);

/// Runs an event handler's work and shows any exception it lets escape through
/// ShowSystemError (database errors as "999999", anything else as "999-99"); false when one
/// was caught. Handlers use it so that no exception leaves them.
bool RunGuarded(const QString &programName, const QString &routine,
                const std::function<void()> &work);

/// Shows an exception caught by a handler as RunGuarded does.
void ReportException(const std::exception &error, const QString &programName,
                     const QString &routine);
