#pragma once

#include <QByteArray>
#include <QString>

// libxlsxwriter opens its files with the C library's narrow fopen. On Linux that takes UTF-8;
// built with MinGW it takes the ANSI code page, in which a folder such as C:\Users\Zoë may have
// no spelling at all.

// The bytes that make the narrow fopen open `path`, a file or folder that already exists.
// On Windows: the path in the ANSI code page when it survives the round trip, otherwise its
// short (8.3) form. Throws ExportError naming `path` when neither reaches it.
QByteArray WriterPath(const QString &path);
