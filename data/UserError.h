#pragma once

#include <QString>

#include <stdexcept>

// An error whose message is shown to the operator as it stands, in the standard error box.
// Each subsystem names its own kind (StoreError, ExportError, UpdateError) so a caller can tell
// where it came from; the handler guard shows any of them the same way.
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
