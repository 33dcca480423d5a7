#pragma once

#include <QByteArray>
#include <QString>

// Text in the tables and in the files they are saved to is 8-bit Windows-1252 text on every
// system, so a file written on Linux is byte for byte the one Windows writes.
namespace Cp1252 {

// Encodes text; characters the code page cannot hold are left out.
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);

// Keeps only the characters the code page can hold, so a value reads back as it was stored.
QString restrict(const QString &text);
QString restrict(QString &&text); // no copy when all of it fits

bool canEncode(char16_t ch);

} // namespace Cp1252
