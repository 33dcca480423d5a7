#pragma once

#include <QSslConfiguration>
#include <QString>

// The TLS rules of every update request: the server's certificate is always checked, against
// the certificate authorities in `caFile` (PEM) when it is given, else the system's. Throws
// UpdateError when the file holds no certificate, so nothing is sent.
QSslConfiguration UpdateTlsConfiguration(const QString &caFile);
