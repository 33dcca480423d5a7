#pragma once

#include <QString>

#include <stdexcept>

// An error of the tester link or of a tester line. The message is shown to the operator as it
// stands.
class TesterError : public std::runtime_error
{
public:
    explicit TesterError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
