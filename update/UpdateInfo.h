#pragma once

#include "VersionNumber.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The update information file on the server (Tavrel.INF): what the newest version is and
// where its program file lies. The format is described in the README:
//
//   [Update]
//   Version=1.0.1.0
//   Date=24/05/2026          optional, dd/mm/yyyy
//   Time=14:30               optional, hh:nn
//   File=/apps/Tavrel/Tavrel-1.0.1.0.exe   optional; without it, Size and SHA256 are too
//   Size=12345678
//   SHA256=<64 hex digits>
//
//   [WhatsNew]               optional; its lines are the text as written
//   [License]                optional; its lines are the text as written
struct UpdateInfo
{
    VersionNumber version;
    QDate date;          // null when not given
    QTime time;          // null when not given
    QString file;        // absolute path on the update server; empty when none is listed
    qint64 size = 0;
    QByteArray sha256;   // 32 bytes
    QString whatsNew;
    QString license;
};

// Reads an information file (UTF-8). Returns false and says what was wrong in `error` when a
// required key is missing or a value cannot be read; `info` is then left unspecified.
bool ParseUpdateInfo(const QByteArray &text, UpdateInfo &info, QString &error);
