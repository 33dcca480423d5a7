/*
 * Replaces a program file by staging a verified copy next to it and swapping it in with two
 * renames, keeping the old file at the path ProgramBackupPath gives. ReplaceProgram uses
 * FileSha256 to check the staged copy against the expected digest before touching the program.
 * RemoveProgramBackup deletes that backup once it is no longer needed.
 */
#include "ProgramReplacer.h"

#include "UpdateError.h"

#include <QCryptographicHash>
#include <QFile>

QByteArray FileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Both failure paths return an empty array, so a comparison against a real 32-byte digest
    // fails rather than throwing.
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result();
}

QString ProgramBackupPath(const QString &program)
{
    return program + QStringLiteral(".bak");
}

void ReplaceProgram(const QString &program, const QString &newFile, const QByteArray &sha256)
{
    // The copy goes next to the program first: a rename cannot cross from the temporary folder
    // to another disk, and the program must never be half written.
    const QString staged = program + QStringLiteral(".new");
    const QString backup = ProgramBackupPath(program);
    QFile::remove(staged);
    if (!QFile::copy(newFile, staged)) {
        QFile::remove(staged);
        throw UpdateError(QStringLiteral("De nieuwe versie kan niet naast het programma gezet worden."));
    }
    if (FileSha256(staged) != sha256) {
        QFile::remove(staged);
        throw UpdateError(QStringLiteral("De nieuwe versie is bij het kopiëren beschadigd."));
    }
    // The staged copy gets the program's permission bits, such as the execute bits, which a plain
    // copy from the temporary folder may lack.
    QFile::setPermissions(staged, QFile::permissions(program));

    if (QFile::exists(backup) && !QFile::remove(backup)) {
        QFile::remove(staged);
        throw UpdateError(QStringLiteral("De vorige reservekopie van het programma kan niet weg."));
    }
    if (!QFile::rename(program, backup)) {
        QFile::remove(staged);
        throw UpdateError(QStringLiteral("Het programma kan niet hernoemd worden."));
    }
    if (!QFile::rename(staged, program)) {
        // The first rename already succeeded, so moving the backup back restores the program under
        // its own name before the error is thrown.
        QFile::rename(backup, program);
        QFile::remove(staged);
        throw UpdateError(QStringLiteral("De nieuwe versie kan niet op de plaats van het programma komen."));
    }
}

void RemoveProgramBackup(const QString &program)
{
    QFile::remove(ProgramBackupPath(program));
}
