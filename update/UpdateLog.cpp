#include "UpdateLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString UpdateLogPath()
{
    // Not the data folder: writing a log must never create it, since a data folder that exists
    // counts as holding working data. Not the program folder either, which is often not
    // writable. The user's cache folder is on this PC only: Windows
    // %LOCALAPPDATA%\Korvelin\Tavrel\cache, Linux ~/.cache/Korvelin/Tavrel.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return QString();
    return QDir(folder).filePath(QStringLiteral("WUPDATE.LOG"));
}

void AppendUpdateLog(const QString &logFile, const QString &line)
{
    if (logFile.isEmpty())
        return;
    QDir().mkpath(QFileInfo(logFile).absolutePath());
    QFile file(logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    file.write((stamp + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
}
