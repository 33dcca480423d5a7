/*
 * Gives an export a temporary file in the target's own folder and later swaps it in by renaming,
 * so the target is either the old file or the whole new one. The destructor removes the file
 * unless Commit succeeded.
 */
#include "SiblingTempFile.h"

#include "ExportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace {

// Converts through UTF-8 so names with non-ASCII characters reach std::filesystem unchanged.
std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::u8path(path.toUtf8().toStdString());
}

} // namespace

SiblingTempFile::SiblingTempFile(const QString &target) : m_target(target)
{
    const QFileInfo info(target);
    QString lastError;
    // A name another program took in the meantime is simply skipped.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Names look like ".report.xlsx.1a2b3c4d.tmp": the target's name between a leading dot and
        // eight random hex digits.
        const QString candidate = info.dir().filePath(
            QStringLiteral(".%1.%2.tmp")
                .arg(info.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        QFile file(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_path = candidate;
            return;
        }
        lastError = file.errorString();
        // Retries only on a name clash, meaning an open error on a file that exists. Any other
        // failure, such as a missing folder, ends the attempts at once.
        if (file.error() != QFileDevice::OpenError || !QFile::exists(candidate))
            break;
    }
    throw ExportError(QStringLiteral("Het bestand %1 kan niet worden aangemaakt: %2")
                         .arg(QDir::toNativeSeparators(target), lastError));
}

SiblingTempFile::~SiblingTempFile()
{
    if (!m_committed)
        QFile::remove(m_path);
}

void SiblingTempFile::Commit()
{
    // The target's permissions are copied to the new file before the rename, so the replaced file
    // keeps them.
    if (QFile::exists(m_target))
        QFile::setPermissions(m_path, QFile::permissions(m_target));
    // Unlike QFile::rename, this replaces an existing file, in one step on every platform.
    std::error_code error;
    std::filesystem::rename(fsPath(m_path), fsPath(m_target), error);
    if (error)
        throw ExportError(QStringLiteral("Het bestand %1 kan niet worden vervangen: %2")
                             .arg(QDir::toNativeSeparators(m_target),
                                  QString::fromLocal8Bit(error.message().c_str())));
    // Set only after the rename succeeds, so after a failed Commit the destructor still removes
    // the temporary file.
    m_committed = true;
}
