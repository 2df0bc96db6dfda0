#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace crv::os {

/// The 8-bit code page of text files other programs read (default "windows-1252").
QString textCodePage();
/// Sets the code page; an empty or unknown name keeps windows-1252.
void setTextCodePage(const QString &name);

/// Encodes text in the code page; characters it lacks become '?'.
QByteArray encodeCodePage(const QString &text, const QString &codePage = textCodePage());
/// The same, counting in *replaced the characters that became '?'.
QByteArray encodeCodePage(const QString &text, const QString &codePage, qsizetype *replaced);

/// Writes lines in the code page, each followed by CR LF. ownerOnly creates the file 0600.
/// False with error set (naming the file) when it cannot be written; the earlier file stays.
bool writeCodePageLines(const QString &path, const QStringList &lines, bool ownerOnly = false,
                        QString *error = nullptr);

} // namespace crv::os
