#include "UpdateLog.h"

#include "DataFolder.h"
#include "StoreError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString UpdateLogPath()
{
    try {
        return QDir(WorkingDataFolder()).filePath(QStringLiteral("WUPDATE.LOG"));
    } catch (const StoreError &) {
        return QString();
    }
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
