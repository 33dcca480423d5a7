#include "RecoveryFolder.h"

#include "RecoverySet.h"
#include "StoreError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

// A kept set's folder: its stamp, and a number when two sets share a second.
bool isKeptName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}(-[0-9]+)?$"));
    return pattern.match(name).hasMatch();
}

// Oldest first: by stamp, then by the number after it.
bool keptBefore(const QString &a, const QString &b)
{
    const QString stampA = a.left(19);
    const QString stampB = b.left(19);
    if (stampA != stampB)
        return stampA < stampB;
    return a.mid(20).toInt() < b.mid(20).toInt();
}

} // namespace

RecoveryFolder::RecoveryFolder(const QString &dataFolder)
    : m_path(QDir(dataFolder).filePath(QStringLiteral("herstel")))
{
}

QString RecoveryFolder::CurrentSet() const
{
    return QDir(m_path).filePath(QStringLiteral("actueel"));
}

QString RecoveryFolder::SessionMarker() const
{
    return QDir(m_path).filePath(QStringLiteral("sessie-open"));
}

QString RecoveryFolder::RestartMarker() const
{
    return QDir(m_path).filePath(QStringLiteral("herstart"));
}

QString RecoveryFolder::SetAsideCurrent()
{
    const QString current = CurrentSet();
    if (!QFileInfo(current).isDir())
        return QString();
    QDateTime written = QDateTime::currentDateTime();
    bool empty = !RecoverySet::Exists(current);
    if (!empty) {
        try {
            const RecoverySet::Summary summary = RecoverySet::ReadSummary(current);
            written = summary.written;
            empty = summary.Empty();
        } catch (const StoreError &) {
            // A damaged list is kept as it is, for whoever wants to look at it.
        }
    }
    if (empty) {
        QDir(current).removeRecursively();
        return QString();
    }

    // One rename moves the whole set: it is either still current or kept, never half of each.
    QDir dir(m_path);
    const QString stamp = written.toString(kStampFormat);
    QString name = stamp;
    for (int n = 2; dir.exists(name); ++n)
        name = QStringLiteral("%1-%2").arg(stamp).arg(n);
    if (!dir.rename(QStringLiteral("actueel"), name))
        throw StoreError(
            QStringLiteral("De herstelgegevens in \"%1\" kunnen niet opzij worden gezet.")
                .arg(QDir::toNativeSeparators(current)));
    pruneKept();
    return dir.filePath(name);
}

QStringList RecoveryFolder::KeptSets() const
{
    QStringList names;
    for (const QString &name : QDir(m_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (isKeptName(name))
            names << name;
    }
    std::sort(names.begin(), names.end(), keptBefore);
    std::reverse(names.begin(), names.end());
    QStringList paths;
    for (const QString &name : names)
        paths << QDir(m_path).filePath(name);
    return paths;
}

void RecoveryFolder::pruneKept()
{
    const QStringList kept = KeptSets();
    for (int i = kKeptSets; i < kept.size(); ++i)
        QDir(kept[i]).removeRecursively();
}

void RecoveryFolder::WriteMarker(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    // Only its being there counts, so no QSaveFile and no wait for the disk at every start.
    QFile file(path);
    const QByteArray text = QStringLiteral("%1 %2\n")
                                .arg(QCoreApplication::applicationPid())
                                .arg(QDateTime::currentDateTime().toString(Qt::ISODate))
                                .toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        throw StoreError(QStringLiteral("Bestand \"%1\" kan niet worden opgeslagen: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
}
