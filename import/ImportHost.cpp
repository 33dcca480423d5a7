/*
 * Picks the starting folder for import dialogs from the platform's standard user locations.
 */
#include "ImportHost.h"

#include <QStandardPaths>

QString DefaultImportFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return dir;
}
