/*
 * Saves and loads table images as files, turning I/O and format failures into StoreErrors that
 * name the file. Saving goes through QSaveFile, so the target is replaced only on commit. Loading
 * is split in two: ReadTableFile parses and checks against the fixed columns, and ApplyTableFile
 * puts the checked image into a table. A failed read therefore never changes the table.
 */
#include "TableFile.h"

#include "StoreError.h"
#include "TableImage.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QString saveFailed(const QString &path, const QString &reason)
{
    return QStringLiteral("Bestand \"%1\" kan niet worden opgeslagen: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString loadFailed(const QString &path, const QString &reason)
{
    return QStringLiteral("Bestand \"%1\" kan niet worden ingelezen: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

void SaveTableFile(const MemTable &table, const QString &path)
{
    SaveWholeFile(path, TableImage::Write(table));
}

void SaveWholeFile(const QString &path, const QByteArray &image)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw StoreError(saveFailed(path, file.errorString()));
    // The reason is taken before cancelWriting, which discards the temporary file and leaves the
    // target file as it was.
    if (file.write(image) != image.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw StoreError(saveFailed(path, reason));
    }
    if (!file.commit())
        throw StoreError(saveFailed(path, file.errorString()));
}

CheckedTableImage ReadTableFile(const QString &path, const QVector<ColumnDef> &fixedFields)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(loadFailed(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // Errors are checked separately because readAll returns whatever it got even when the read
    // fails.
    if (file.error() != QFileDevice::NoError)
        throw StoreError(loadFailed(path, file.errorString()));
    file.close();

    try {
        CheckedTableImage checked;
        checked.image = TableImage::Read(bytes);
        checked.columns = TableImage::CheckFields(checked.image, fixedFields);
        return checked;
    } catch (const TableImage::FormatError &e) {
        throw StoreError(loadFailed(path, e.message()));
    }
}

void ApplyTableFile(MemTable &table, CheckedTableImage &&checked)
{
    TableImage::Apply(table, std::move(checked.image), checked.columns);
}

// The file is fully read and checked before ApplyTableFile changes the table.
void LoadTableFile(MemTable &table, const QString &path, const QVector<ColumnDef> &fixedFields)
{
    ApplyTableFile(table, ReadTableFile(path, fixedFields));
}
