/*
 * Turns version text into a VersionNumber and back, and gives the version this build carries.
 */
#include "VersionNumber.h"

#include "TavrelVersion.h"

#include <QStringList>

std::optional<VersionNumber> VersionNumber::Parse(const QString &text)
{
    // Trimming lets surrounding spaces through; an empty text splits into one empty part and is
    // rejected below.
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() > 4)
        return std::nullopt;
    std::array<quint16, 4> numbers{};
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        // toUInt alone would take "+1" and " 1"; only plain digits are a version.
        if (part.isEmpty() || part.size() > 5)
            return std::nullopt;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        const uint value = part.toUInt();
        // "70000" passes the length check but fails here.
        if (value > 0xFFFF)
            return std::nullopt;
        numbers[static_cast<size_t>(i)] = static_cast<quint16>(value);
    }
    return VersionNumber(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QString VersionNumber::Text() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(m_parts[0]).arg(m_parts[1]).arg(m_parts[2]).arg(m_parts[3]);
}

VersionNumber RunningVersion()
{
    return VersionNumber(TAVREL_VERSION_MAJOR, TAVREL_VERSION_MINOR, TAVREL_VERSION_PATCH,
                         TAVREL_VERSION_TWEAK);
}
