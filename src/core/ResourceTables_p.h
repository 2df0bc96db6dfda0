#pragma once

// What the resource file units share: how a table's values are looked up and written, and the
// rules a value must keep so as not to break its row (ResourceTables.cpp).

#include "core/ResourceFiles.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <functional>

namespace resfile {

bool isNullValue(const QVariant &v);
/// The index of a column among a row's field names (case-insensitive), -1 when missing.
qsizetype fieldIndex(const QStringList &fields, const QString &column);
/// The first character of a text that would break its row in a resource file: the field
/// separator, or a line end outside a multi-line column; a null QChar when none.
QChar breakingChar(QStringView text, bool multiLine);
/// As breakingChar, on the UTF-8 bytes of a text (the characters are ASCII).
bool breaksLine(QByteArrayView utf8, bool multiLine);
/// True when the file writes the column as text (not by the integer or the float rule).
bool textColumn(const ResourceTable &table, const QString &column);
bool multiLineColumn(const ResourceTable &table, const QString &column);
/// The refusal of a row whose column would break its line; value(column) reads the row.
QString lineBreakError(const ResourceTable &table, const QString &column,
                       const std::function<QString(const QString &)> &value);
/// An integer column's value as decimal digits.
QString integerText(const QVariant &v);

} // namespace resfile
