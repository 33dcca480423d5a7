#include "UpdateInstall.h"

#include "ProgramReplacer.h"
#include "UpdateError.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

namespace {

qint64 freeBytes(const QStorageInfo &storage)
{
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

QString megabytes(qint64 bytes)
{
    return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024));
}

// A folder as the platform's users write it.
QString shown(UpdatePlatform platform, const QString &folder)
{
    return platform == UpdatePlatform::Windows
               ? QString(folder).replace(QLatin1Char('/'), QLatin1Char('\\'))
               : folder;
}

// Dutch, why `needed` bytes do not fit in `free`; empty when they do or nobody knows.
QString lackOfSpace(UpdatePlatform platform, qint64 needed, qint64 free, const QString &folder)
{
    if (free < 0 || free >= needed)
        return QString();
    return QStringLiteral("Er is te weinig vrije schijfruimte voor de update in %1: %2 MB nodig, "
                          "%3 MB vrij.")
        .arg(shown(platform, folder), megabytes(needed), megabytes(free));
}

} // namespace

ExecutableFormat FormatOf(const QByteArray &head)
{
    if (head.startsWith("MZ"))
        return ExecutableFormat::WindowsProgram;
    if (head.startsWith("\x7f"
                        "ELF"))
        return ExecutableFormat::LinuxProgram;
    if (head.startsWith("!<arch>\n"))
        return ExecutableFormat::DebianPackage;
    return ExecutableFormat::Unknown;
}

QString FormatName(ExecutableFormat format)
{
    switch (format) {
    case ExecutableFormat::WindowsProgram:
        return QStringLiteral("Windows-programma (MZ)");
    case ExecutableFormat::LinuxProgram:
        return QStringLiteral("Linux-programma (ELF)");
    case ExecutableFormat::DebianPackage:
        return QStringLiteral("Debian-pakket");
    case ExecutableFormat::Unknown:
        break;
    }
    return QStringLiteral("onbekend formaat");
}

InstallFolders ReadInstallFolders(const QString &program, const QString &tempFolder)
{
    const QString folder = QFileInfo(program).absolutePath();
    InstallFolders facts;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tavrel-probe-XXXXXX")));
    facts.programFolderWritable = probe.open();
    const QStorageInfo programDisk(folder);
    const QStorageInfo tempDisk(tempFolder);
    facts.programFolderFree = freeBytes(programDisk);
    facts.tempFolder = tempFolder;
    facts.tempFree = freeBytes(tempDisk);
    facts.sameDisk = programDisk.isValid() && programDisk == tempDisk;
    return facts;
}

InstallPlan PlanInstall(UpdatePlatform platform, const QString &program, qint64 size,
                        const InstallFolders &folders)
{
    const QString folder = QFileInfo(program).path();
    const QString &temp = folders.tempFolder;
    InstallPlan plan;
    if (platform == UpdatePlatform::Windows) {
        plan.route = InstallRoute::RunInstaller;
        plan.format = ExecutableFormat::WindowsProgram;
        plan.blocked = lackOfSpace(platform, size, folders.tempFree, temp);
        return plan;
    }

    plan.format = ExecutableFormat::LinuxProgram;
    if (!folders.programFolderWritable || folder.startsWith(QLatin1String("/usr/"))) {
        plan.route = InstallRoute::PackageManager;
        plan.blocked =
            QStringLiteral(
                "Tavrel staat in een map die alleen het systeem kan wijzigen (%1), zoals "
                "bij een geïnstalleerd pakket. De nieuwe versie komt via het "
                "pakketbeheer van het systeem.")
                .arg(folder);
        return plan;
    }
    // The download in the temporary folder, then its copy next to the program.
    plan.route = InstallRoute::ReplaceProgram;
    if (folders.sameDisk) {
        plan.blocked = lackOfSpace(platform, 2 * size, folders.tempFree, temp);
    } else {
        plan.blocked = lackOfSpace(platform, size, folders.tempFree, temp);
        if (plan.blocked.isEmpty())
            plan.blocked = lackOfSpace(platform, size, folders.programFolderFree, folder);
    }
    return plan;
}

QStringList InstallerArguments(const QString &program)
{
    // The installer's own /D= takes the rest of the line as the folder, spaces included.
    return {QStringLiteral("/S"), QStringLiteral("/UPDATE"),
            QStringLiteral("/D=") +
                QString(QFileInfo(program).path()).replace(QLatin1Char('/'), QLatin1Char('\\'))};
}

QString InstallDownload(const UpdateTarget &target, InstallRoute route, const QString &file,
                        const QByteArray &sha256)
{
    switch (route) {
    case InstallRoute::ReplaceProgram:
        ReplaceProgram(target.program, file, sha256);
        return target.program;
    case InstallRoute::RunInstaller: {
        // It runs with administrator rights: it must still be the file that was checked.
        if (FileSha256(file) != sha256)
            throw UpdateError(
                QStringLiteral("Het installatieprogramma is na het downloaden gewijzigd."));
        QString error;
        if (!target.startInstaller ||
            !target.startInstaller(file, InstallerArguments(target.program), error))
            throw UpdateError(error);
        return QString();
    }
    case InstallRoute::PackageManager:
        break;
    }
    throw UpdateError(
        QStringLiteral("Deze Tavrel wordt via het pakketbeheer van het systeem bijgewerkt."));
}
