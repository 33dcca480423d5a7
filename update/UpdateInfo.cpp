/*
 * Parses the INI-like information text line by line. A bracketed line switches the current
 * section, the lines of [WhatsNew] and [License] are collected as written, and key=value lines of
 * [Update] go into a map with lower-cased keys. After the loop the map is checked and converted
 * field by field into UpdateInfo, and the first failure returns false with a short message.
 * Optional fields are reset even when absent, so a reused UpdateInfo keeps no stale values.
 */
#include "UpdateInfo.h"

#include <QHash>
#include <QStringList>

namespace {

enum class Section { None, Update, WhatsNew, License, Other };

// Section names match regardless of case. Any other name gives Other, whose lines are skipped.
Section sectionNamed(const QString &name)
{
    if (name.compare(QLatin1String("Update"), Qt::CaseInsensitive) == 0)
        return Section::Update;
    if (name.compare(QLatin1String("WhatsNew"), Qt::CaseInsensitive) == 0)
        return Section::WhatsNew;
    if (name.compare(QLatin1String("License"), Qt::CaseInsensitive) == 0)
        return Section::License;
    return Section::Other;
}

// Text sections keep their lines as written, without the blank lines around them.
QString joinText(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')).trimmed();
}

bool isHex(const QString &text)
{
    for (QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    }
    return true;
}

} // namespace

bool ParseUpdateInfo(const QByteArray &text, UpdateInfo &info, QString &error)
{
    QString content = QString::fromUtf8(text);
    // Removing a leading byte-order mark lets the first line be recognised as a section header.
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);

    Section section = Section::None;
    QHash<QString, QString> values; // keys of [Update], lower case
    QStringList whatsNew;
    QStringList license;
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Splitting on '\n' leaves a '\r' at the end of each line of a CRLF file, and this keeps
        // it out of the collected text.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // "[ update ]" selects Update. A bracketed line inside a text section also ends that
            // section.
            section = sectionNamed(trimmed.mid(1, trimmed.size() - 2).trimmed());
            continue;
        }
        if (section == Section::WhatsNew) {
            whatsNew << line;
            continue;
        }
        if (section == Section::License) {
            license << line;
            continue;
        }
        // Lines before any section and lines in unknown sections are ignored, and ';' comments are
        // only recognised within [Update].
        if (section != Section::Update || trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        const int eq = trimmed.indexOf(QLatin1Char('='));
        // eq is -1 when there is no '=' and 0 for an empty key such as "=1.0". Both are rejected.
        if (eq <= 0) {
            error = QStringLiteral("regel zonder sleutel=waarde: \"%1\"").arg(trimmed.left(80));
            return false;
        }
        // The split is at the first '=', so a value may itself contain '='. A repeated key
        // replaces the earlier value.
        values.insert(trimmed.left(eq).trimmed().toLower(), trimmed.mid(eq + 1).trimmed());
    }

    // Without a file there is nothing to download, so its size and hash are not needed either.
    info.file = values.value("file");
    const bool hasFile = !info.file.isEmpty();
    const QStringList required = hasFile ? QStringList{"version", "size", "sha256"}
                                         : QStringList{"version"};
    for (const QString &key : required) {
        if (!values.contains(key)) {
            error = QStringLiteral("sleutel %1 ontbreekt").arg(key);
            return false;
        }
    }

    const std::optional<VersionNumber> version = VersionNumber::Parse(values.value("version"));
    if (!version) {
        error = QStringLiteral("ongeldige versie \"%1\"").arg(values.value("version").left(40));
        return false;
    }
    info.version = *version;

    info.date = QDate();
    if (values.contains(QStringLiteral("date"))) {
        info.date = QDate::fromString(values.value("date"), QStringLiteral("dd/MM/yyyy"));
        if (!info.date.isValid()) {
            error = QStringLiteral("ongeldige datum \"%1\"").arg(values.value("date").left(40));
            return false;
        }
    }
    info.time = QTime();
    if (values.contains(QStringLiteral("time"))) {
        info.time = QTime::fromString(values.value("time"), QStringLiteral("hh:mm"));
        if (!info.time.isValid()) {
            error = QStringLiteral("ongeldige tijd \"%1\"").arg(values.value("time").left(40));
            return false;
        }
    }

    info.whatsNew = joinText(whatsNew);
    info.license = joinText(license);
    info.size = 0;
    info.sha256.clear();
    if (!hasFile)
        return true;

    // Only a path on the update server itself: the credentials go with the download, and must
    // not be sent to a host the file names.
    if (!info.file.startsWith(QLatin1Char('/')) || info.file.startsWith(QLatin1String("//"))) {
        error = QStringLiteral("bestand is geen pad op de server");
        return false;
    }

    bool ok = false;
    info.size = values.value("size").toLongLong(&ok);
    // toLongLong fails on anything but a whole number, such as "12 345". Zero and negative sizes
    // are refused as well.
    if (!ok || info.size <= 0) {
        error = QStringLiteral("ongeldige grootte \"%1\"").arg(values.value("size").left(40));
        return false;
    }

    const QString hash = values.value("sha256");
    // 64 hex digits decode to exactly 32 bytes. The check matters because fromHex skips invalid
    // characters instead of failing.
    if (hash.size() != 64 || !isHex(hash)) {
        error = QStringLiteral("ongeldige SHA256");
        return false;
    }
    info.sha256 = QByteArray::fromHex(hash.toLatin1());
    return true;
}
