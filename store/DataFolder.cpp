/*
 * Looks up the per-user application-data folder from Qt and returns it in cleaned form, with
 * redundant separators and dot segments removed, throwing a StoreError instead of falling back to
 * anything else.
 */
#include "DataFolder.h"

#include "StoreError.h"

#include <QDir>
#include <QStandardPaths>

QString WorkingDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty or relative answer would mean the current folder.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        throw StoreError(
            QStringLiteral("De map voor de gegevens kan niet worden bepaald: er is geen map voor "
                           "programmagegevens van deze gebruiker."));
    return QDir::cleanPath(folder);
}
