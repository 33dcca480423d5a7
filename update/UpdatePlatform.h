#pragma once

#include <QString>
#include <QStringList>

// What an update does differently per platform. UpdatePlatform.cpp is the one file of the update
// that asks which platform it is built for; everything else takes the platform as a value, so
// tests walk the Windows route on Linux too.
enum class UpdatePlatform
{
    Windows,
    Linux
};

// The platform this program was built for.
UpdatePlatform BuiltPlatform();

// Path of the platform's information file on the update server: each platform has its own,
// naming a download of its own kind (the installer for Windows, the program for Linux).
QString UpdateInfoPath(UpdatePlatform platform);

// Starts `installer` with administrator rights, Windows asking the user for them; `arguments`
// are passed as written, joined by spaces (an NSIS installer wants its /D= unquoted and last).
// Returns once the installer runs. False with the reason in `error` when it did not start, also
// when the user refused; always false where there is no such route.
bool StartElevated(const QString &installer, const QStringList &arguments, QString &error);
