#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace crv::sql {
class Connection;
}

namespace crv::test {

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
};

/// The round-trip check of a maintenance screen, as a user works it:
/// 1. every editable field (enabled, visible, not read-only, with a column) gets a distinct
///    valid value it did not hold (typed, chosen or clicked), and F10 saves;
/// 2. every column of the row holds its field's value;
/// 3. the screen opened again shows every value;
/// 4. for each field alone: a new value, F10; only that column of that row changed, no other
///    column and no other row.
/// Returns one line per fault; empty when the screen kept every value where it belongs.
QStringList RunRoundTrip(const RoundTripTarget &target);

} // namespace crv::test
