#include "UpdatePlatform.h"

#ifdef Q_OS_WIN
#include <QDir>

#include <string>

#include <windows.h>

#include <shellapi.h>
#endif

UpdatePlatform BuiltPlatform()
{
#ifdef Q_OS_WIN
    return UpdatePlatform::Windows;
#else
    return UpdatePlatform::Linux;
#endif
}

QString UpdateInfoPath(UpdatePlatform platform)
{
    return platform == UpdatePlatform::Windows ? QStringLiteral("/apps/Tavrel/Tavrel.INF")
                                               : QStringLiteral("/apps/Tavrel/Tavrel-linux.INF");
}

#ifdef Q_OS_WIN

bool StartElevated(const QString &installer, const QStringList &arguments, QString &error)
{
    const std::wstring file = QDir::toNativeSeparators(installer).toStdWString();
    const std::wstring parameters = arguments.join(QLatin1Char(' ')).toStdWString();
    SHELLEXECUTEINFOW run = {};
    run.cbSize = sizeof(run);
    // Returns only when the process exists or the user refused: the program may end afterwards.
    run.fMask = SEE_MASK_NOASYNC;
    run.lpVerb = L"runas";
    run.lpFile = file.c_str();
    run.lpParameters = parameters.c_str();
    run.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&run))
        return true;
    const DWORD code = GetLastError();
    error =
        code == ERROR_CANCELLED
            ? QStringLiteral("Windows heeft het installatieprogramma geen toestemming gegeven.")
            : QStringLiteral("Het installatieprogramma kan niet gestart worden (Windows-fout %1).")
                  .arg(code);
    return false;
}

#else

bool StartElevated(const QString &, const QStringList &, QString &error)
{
    error =
        QStringLiteral("Op dit systeem wordt Tavrel niet met een installatieprogramma bijgewerkt.");
    return false;
}

#endif
