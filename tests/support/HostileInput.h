#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace crv::sql {
class Connection;
}

namespace crv::test {

/// One value a careless or hostile user might type or paste into an edit.
struct HostileValue
{
    QString name;   ///< short description for failure messages
    QString text;
};

/// The hostile-input table: quotes, ";", "--", "/* */", "|", CR LF, 4-byte UTF-8, and a value
/// one character longer than maxLength (left out when maxLength is 0).
QList<HostileValue> HostileValues(int maxLength);

/// What the edit should hold after a value was typed: line breaks as blanks, upper-cased for
/// an upper-case edit and cut to maxLength (0: no limit).
QString ExpectedEditText(const QString &typed, int maxLength, bool upperCase);

/// What a memo (QPlainTextEdit) should show after a value was typed or pasted: line breaks
/// (CR LF, CR) shown as one break each, cut so that its stored form (breaks as CR LF) keeps
/// to maxLength (0: no limit).
QString ExpectedMemoText(const QString &typed, int maxLength);

/// Puts a value into an edit as a user would: typed key by key when it is plain ASCII, else
/// pasted from the clipboard (Ctrl+V). The edit's old text is selected and replaced.
void TypeIntoEdit(QWidget *edit, const QString &value);

/// The line edit behind a component name inside a window (the widget itself or its child).
QWidget *FindLineEdit(QWidget *window, const QString &componentName);

/// One maintenance screen field put through the hostile-input table.
struct HostileTarget
{
    crv::sql::Connection *db = nullptr;
    QString table;                          ///< e.g. "vcModules"
    QString keyColumn = QStringLiteral("RecID");
    QString column;                         ///< column the edit writes, e.g. "ModName"
    int recId = 0;                          ///< the row the screen changes
    QString editName;                       ///< component name of the edit, e.g. "edModName"
    int maxLength = 0;
    bool upperCase = false;
    /// Columns of the row the screen writes anew on every save (a time stamp); the check
    /// leaves them out when it makes sure that the row's other columns did not change.
    QStringList changingColumns;
    /// Opens the maintenance screen on the row in change mode and calls act while it is on
    /// screen; act types the value and presses F10. Returns when the screen has closed.
    std::function<void(const std::function<void(QWidget *screen)> &act)> openScreen;
    /// Optional: turns the stored value back into what was typed (a column that keeps its
    /// values encoded); the decoded value is then compared with the edit's text.
    std::function<QString(const QString &stored)> decode;
    /// With decode: the stored form keeps no leading or trailing blanks.
    bool decodeTrims = false;
    /// Optional: true for an edit text the screen must refuse. Such a save must leave the
    /// screen open with a message on its status bar and the row unchanged.
    std::function<bool(const QString &shown)> refuses;
};

/// Runs every hostile value through the screen and checks that the row holds exactly what
/// the edit showed (refused or cut only as the edit's maximum length says), that the row's
/// other columns and every other row of the table did not change; a value the target refuses
/// must leave every row as it was. Returns one line per fault; empty when every value held.
/// A memo's line breaks are expected stored as CR LF.
QStringList RunHostileInput(const HostileTarget &target);

} // namespace crv::test
