#pragma once

#include <QString>

#include <array>
#include <optional>

// A program version: major, minor, release and build, each an unsigned 16-bit number, compared
// in that order.
class VersionNumber
{
public:
    VersionNumber() = default;
    VersionNumber(quint16 major, quint16 minor, quint16 release, quint16 build)
        : m_parts{major, minor, release, build}
    {
    }

    // Reads "a.b.c.d"; missing trailing parts count as 0 ("1.4" is 1.4.0.0). Anything other
    // than one to four dot-separated decimal numbers up to 65535 gives no version.
    static std::optional<VersionNumber> Parse(const QString &text);

    // The four numbers joined with ".", each in plain decimal.
    QString Text() const;

    friend bool operator<(const VersionNumber &a, const VersionNumber &b)
    {
        return a.m_parts < b.m_parts;
    }
    friend bool operator==(const VersionNumber &a, const VersionNumber &b)
    {
        return a.m_parts == b.m_parts;
    }
    friend bool operator!=(const VersionNumber &a, const VersionNumber &b) { return !(a == b); }

private:
    std::array<quint16, 4> m_parts{};
};

// The version of this build (from the project version; 0.0.0.0 when the build has none).
VersionNumber RunningVersion();
