#pragma once

#include <QString>

#include <stdexcept>

// An error of saving, loading, exporting or updating. The message is shown to the operator as
// it stands.
class StoreError : public std::runtime_error
{
public:
    explicit StoreError(const QString &message);
    QString message() const { return QString::fromStdString(what()); }
};
