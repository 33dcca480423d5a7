#pragma once

#include "UpdatePlatform.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// How a new version gets in, decided before anything is downloaded, and the install itself.
//
//   Windows              the download is the installer: it is started with administrator
//                        rights, replaces the whole program folder (program, Qt and runtime
//                        libraries) and starts the new version; this program ends.
//   Linux, own folder    the download is the program: it goes in place of the running one by
//                        renaming (ProgramReplacer), and the new program is started.
//   Linux, package       a program in a folder the user cannot write (or under /usr) belongs to
//                        the system's package manager and is never replaced here.

enum class ExecutableFormat
{
    Unknown,
    WindowsProgram,
    LinuxProgram,
    DebianPackage
};

// The format that the first bytes of a file show: "MZ", "\x7f" "ELF" or "!<arch>\n".
ExecutableFormat FormatOf(const QByteArray &head);
// A few words for the log, e.g. "Windows-programma (MZ)".
QString FormatName(ExecutableFormat format);

enum class InstallRoute
{
    ReplaceProgram,
    RunInstaller,
    PackageManager
};

// What the file system says about the places an update needs, read before the download.
struct InstallFolders
{
    bool programFolderWritable = false;
    qint64 programFolderFree = -1; // bytes; -1 when unknown
    QString tempFolder;            // where the download goes
    qint64 tempFree = -1;          // bytes free there; -1 when unknown
    bool sameDisk = false;         // the two folders share a disk
};

// Reads the facts for `program` and the download folder `tempFolder`. Writability is tried by
// creating a file, since the file's permission bits do not tell (an administrator, a read-only
// disk, Windows' folder rights).
InstallFolders ReadInstallFolders(const QString &program, const QString &tempFolder);

struct InstallPlan
{
    InstallRoute route = InstallRoute::ReplaceProgram;
    ExecutableFormat format = ExecutableFormat::Unknown; // what the download must be
    QString blocked; // in Dutch, why nothing can be installed; empty when the update can go on
};

// Decides how a download of `size` bytes would be installed for `program` on `platform`.
InstallPlan PlanInstall(UpdatePlatform platform, const QString &program, qint64 size,
                        const InstallFolders &folders);

// The installer's command line: silent, started as an update, into the folder of `program`.
QStringList InstallerArguments(const QString &program);

// The program an update replaces and how it is installed. The platform and the start of the
// installer are given, so tests can walk the Windows route on any system.
struct UpdateTarget
{
    using InstallerStart =
        std::function<bool(const QString &installer, const QStringList &arguments, QString &error)>;

    QString program; // the running program file
    UpdatePlatform platform = BuiltPlatform();
    InstallerStart startInstaller = StartElevated;
};

// Installs the checked download `file` by `route`. Returns the program to start next: the
// replaced program, or empty when the installer starts the new version itself. Throws an
// UpdateError with the reason when nothing was installed.
QString InstallDownload(const UpdateTarget &target, InstallRoute route, const QString &file,
                        const QByteArray &sha256);
