/*
 * Turns a path into bytes that the library's narrow fopen can open. On Windows it first tries the
 * ANSI code page spelling of the path, then the 8.3 short form in that code page, and throws
 * ExportError when neither survives the round trip. Elsewhere it uses Qt's file-name encoding.
 */
#include "WriterPath.h"

#include "ExportError.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <vector>
#endif

namespace {

#ifdef Q_OS_WIN
// The ANSI spelling of `path` when it means the same path again.
bool ansiSpelling(const QString &path, QByteArray &bytes)
{
    bytes = path.toLocal8Bit();
    // A character the code page lacks decodes to something else, so the comparison fails and this
    // spelling is refused.
    return QString::fromLocal8Bit(bytes) == path;
}

// The 8.3 form, where the volume keeps short names (system drives do, others may not).
QString shortForm(const QString &path)
{
    const std::wstring wide = path.toStdWString();
    // The first call returns the buffer size needed, including the terminator, or 0 when the path
    // has no short form.
    const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (size == 0)
        return QString();
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetShortPathNameW(wide.c_str(), buffer.data(), size);
    // On success the second call returns the length without the terminator; a length not below
    // size means the buffer was too small.
    if (length == 0 || length >= size)
        return QString();
    return QString::fromWCharArray(buffer.data(), int(length));
}
#endif

} // namespace

QByteArray WriterPath(const QString &path)
{
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(path);
    QByteArray bytes;
    if (ansiSpelling(native, bytes))
        return bytes;
    const QString shortPath = shortForm(native);
    if (!shortPath.isEmpty() && ansiSpelling(shortPath, bytes))
        return bytes;
    throw ExportError(QStringLiteral("Het bestand %1 kan niet worden geschreven: de naam van de "
                                     "map of het bestand bevat tekens die de bibliotheek voor "
                                     "Excel-bestanden niet kan gebruiken. Kies een andere map.")
                          .arg(native));
#else
    return QFile::encodeName(path);
#endif
}
