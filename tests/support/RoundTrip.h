#pragma once

#include "screens/pattern/MaintScreen.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace crv::sql {
class Connection;
}

namespace crv::test {

/// A field of a window as the passes meet it: from a pattern screen's field table, or
/// stated by the test of a window that is no pattern screen (RoundTripTarget::fields).
struct RoundTripField
{
    QString name;           ///< component name
    QString column;
    TFieldDef::Kind kind = TFieldDef::Kind::Text;
    int length = 0;         ///< the typing limit, 0 for none
    QStringList codes = {}; ///< items of a combo or values of a radio group
    bool lookup = false;    ///< a lookup combo (not a fixed list)
};

/// One maintenance screen put through the round-trip check.
struct RoundTripTarget
{
    crv::sql::Connection *db = nullptr;
    QString table;                          ///< e.g. "vcModules"
    QString keyColumn = QStringLiteral("RecID");
    int recId = 0;                          ///< the row the screen changes
    /// Opens the maintenance screen on the row in change mode and calls act while it is on
    /// screen; act fills the fields and presses F10 or Esc. Returns when the screen closed.
    std::function<void(const std::function<void(QWidget *screen)> &act)> openScreen;
    /// Values to give instead of the made-up ones (component name -> the field's value as
    /// TMaintScreen::Text gives it), where a rule of the screen asks for a certain value.
    QMap<QString, QString> values;
    /// Fields the check leaves alone.
    QStringList skipFields;
    /// Columns the screen writes anew on every save (a time stamp).
    QStringList changingColumns;
    /// Optional: turns a stored value back into the field's value (a table that keeps its
    /// values encoded); applied before a column is compared with its field.
    std::function<QString(const QString &stored)> decode;

    /// Opens the maintenance screen in a mode (1 add, 2 change, 3 delete) on a row (0 on add)
    /// and calls act while it is on screen, as openScreen does. Needed by the add, untouched
    /// and delete passes; without it they report that they could not run.
    std::function<void(int mode, int recId, const std::function<void(QWidget *screen)> &act)>
        openInMode;
    /// Values for the add pass (component name -> value), over values and the made-up ones.
    QMap<QString, QString> addValues;
    /// Stored values for the untouched pass (column -> value), over the made-up odd ones
    /// (a version of another form); an empty map value leaves that column as it is.
    QMap<QString, QString> oddValues;
    /// Fields whose odd stored value makes the screen refuse an untouched save, with the
    /// message it must show (where the screen's rules say so).
    QMap<QString, QString> oddRefusals;
    /// Column of the suite and of the user, for the decoy rows; found by name when empty.
    QString suiteColumn;
    QString userColumn;
    /// Leaves out the delete pass (a screen that deletes nothing, or not one row).
    bool noDelete = false;
    /// Leaves out the races of RunEditPasses, for a stand-in window whose save is no row write
    /// of the program's (the support's own tests of the other passes); never for a screen.
    bool noRaces = false;
    /// False: only passes 1-4, with no decoys and no other mode (a screen whose findings in
    /// the other passes are still open).
    bool otherModes = true;
    /// The fields of a window that is no pattern screen (its own row read and statements),
    /// for RunEditPasses; a pattern screen's come from its field table.
    QList<RoundTripField> fields;
    /// Fields the typing pass leaves alone (a value a rule of the screen needs whole).
    QStringList noTyping;
    /// Makes a save on the window as a user does and tells whether it went through, for a
    /// window whose save asks first or leaves it open (it then closes it, or openInMode
    /// does). Unset: F10, and the save went through when the window closed.
    std::function<bool(QWidget *screen)> save;
};

/// What a window says when its save meets another user's change or delete of the row.
inline const QString RowChangedText = QStringLiteral(
    "This record has been changed by another user since it was opened. Nothing was saved");
inline const QString RowGoneText = QStringLiteral(
    "This record no longer exists: another user has deleted it. Nothing was saved");

/// Another user's write made at the moment a window's save starts: between the window's read
/// (when it opened, and its checks at F10) and its own batch. While the object lives, the next
/// batch an executor runs first runs the statements on db, then calls after (which may read
/// what the other user left).
class ConcurrentWrite
{
public:
    ConcurrentWrite(crv::sql::Connection *db, QStringList statements,
                    std::function<void()> after = {});
    ~ConcurrentWrite();
    ConcurrentWrite(const ConcurrentWrite &) = delete;
    ConcurrentWrite &operator=(const ConcurrentWrite &) = delete;
    /// The statements ran (a save reached the database).
    bool Ran() const { return m_ran; }
    /// The database's message when one of them failed; empty when all went through.
    QString Error() const { return m_error; }

private:
    bool m_ran = false;
    QString m_error;
};

/// The round-trip check of a maintenance screen, as a user works it:
/// 1. every editable field (enabled, visible, not read-only, with a column) gets a distinct
///    valid value it did not hold (typed, chosen or clicked), and F10 saves;
/// 2. every column of the row holds its field's value;
/// 3. the screen opened again shows every value;
/// 4. for each field alone: a new value, F10; only that column of that row changed, no other
///    column and no other row.
/// Then, with openInMode:
/// 5. add: every field a distinct valid value, F10; exactly one new row, every column of it
///    holding its field's value, no other row changed;
/// 6. typing: in every editable single-line field, the cursor inside the stored value (a
///    value too short for an inside typed first), two keys (lower-case letters; a letter among
///    digits in a number), Backspace twice, Delete, Ctrl+Z: the field reads as a plain
///    QLineEdit given the same limit and mask and the keys as the field's rules take them
///    (upper case, digits only) does, and after F10 the row holds it; then, unsaved, keys
///    past the limit and pastes with line ends near it (PasteIntoField) from a short value
///    with the cursor inside; the pass says which fields it drove, and driving none of the
///    fields it had is a fault;
/// 7. untouched: the row is given values the widgets would not make, in rounds (a code its
///    list lacks or in lower case, mixed case in an upper-case field, text at full length with
///    outer blanks, flags "y", "x", "" and NULL, times "" and "25:99", a date of another form,
///    decimals "7.125" and "1.50", a number past any rule of the screen's own, oddValues),
///    opened in change mode and saved with F10 and no edit: it stays the same to the byte, but
///    for changingColumns (refused saves must be listed in oddRefusals, and change nothing);
///    a row that cannot be read, or no odd value stored and saved, is a fault; the pass says
///    which fields' values it saved;
/// 8. delete: the row is deleted, and it alone.
/// 9. another user's change and delete, made between the window's read and its save: in
///    change mode and (with openInMode, unless noDelete) in delete mode, F10 on the window
///    changes nothing: it stays open saying that the record was changed by another user (a
///    column it shows given other letter case, or another number), or that it no longer exists;
///    the change-mode change also runs without openInMode.
/// Throughout, decoy rows made by the check (a copy of the row in the same suite, one in
///  another suite, one of another user where the table has a user column) stay the same to
/// the byte in every pass.
/// Returns one line per fault; empty when the screen kept every value where it belongs.
QStringList RunRoundTrip(const RoundTripTarget &target);

/// What a paste leaves in a one-line field of a kind (text, upper case, digits, password) with
/// a typing limit (0: none), the text and cursor changed in place: a line end that closes the
/// paste is dropped and the others become blanks; upper-cased in an upper-case field; what
/// does not fit the limit is left off the paste's end, never half of a surrogate pair; then
/// refused whole when a digits field would get anything but digits.
void PasteIntoField(TFieldDef::Kind kind, int limit, QString &text, int &cursor, QString pasted);

/// The typing, untouched and concurrent passes (6, 7 and 9) alone, for a window that is no
/// pattern screen (9 in change mode):
/// target.fields names its fields, target.openInMode opens it on target.recId in change mode
/// (mode 2). The window's status is read from its status bar (StatusBar1, panel 1); a save
/// is made and judged by target.save.
QStringList RunEditPasses(const RoundTripTarget &target);

} // namespace crv::test
