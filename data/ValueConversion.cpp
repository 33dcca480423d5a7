/*
 * Converts between QVariant input, stored Value cells and display text for the table's columns.
 * ConvertForWrite turns anything written to a field into a Value of the column's kind. It returns
 * null for invalid or null input and for empty text in non-text columns, and throws TableError
 * naming the field when it cannot convert. The Read functions and DisplayText go the other way for
 * one stored value. Dates are shown and read in one system-locale format built by dateTimeFormat;
 * ISO text is also accepted when reading.
 */
#include "ValueConversion.h"

#include "Cp1252.h"
#include "TextRules.h"

#include <QLocale>

#include <algorithm>
#include <climits>

namespace {

// Splits numbers from everything else: numbers convert by value, the rest through its text.
bool isNumericVariant(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString dateTimeFormat()
{
    const QLocale loc = QLocale::system();
    QString time = loc.timeFormat(QLocale::LongFormat);
    // The long time format carries a time-zone name; a scan time is local and needs none.
    time.remove(QLatin1Char('t'));
    // FormatDateTime and ParseDateTime both use this one string, so a value formatted here parses
    // back with it.
    return loc.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + time.trimmed();
}

TableError notAnInteger(const QString &text, const QString &field)
{
    return TableError(
        QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, field));
}

Value toText(const ColumnDef &def, const QVariant &value)
{
    const int typeId = value.metaType().id();
    // Booleans become True or False rather than QVariant's own text, and dates use the locale
    // format, all cut to the column size by FitText.
    if (typeId == QMetaType::Bool)
        return FitText(def, value.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    if (typeId == QMetaType::QDateTime)
        return FitText(def, FormatDateTime(value.toDateTime()));
    return FitText(def, value.toString());
}

Value toInteger(const ColumnDef &def, const QVariant &value)
{
    const int typeId = value.metaType().id();
    qint64 v = 0;
    if (typeId == QMetaType::Bool) {
        v = value.toBool() ? 1 : 0;
    } else if (isNumericVariant(value)) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // The bounds keep the double inside qint64 before rounding, so 1e19 is reported as not an
        // integer instead of wrapping.
        if (!ok || d < -9.2e18 || d > 9.2e18)
            throw notAnInteger(value.toString(), def.name);
        // Floating values round to the nearest whole number, 2.5 to 3. Integer kinds are read
        // exactly, so large 64-bit values keep digits a double would lose.
        v = (typeId == QMetaType::Double || typeId == QMetaType::Float) ? qRound64(d)
                                                                        : value.toLongLong();
    } else {
        const QString text = value.toString();
        // Empty text clears the cell instead of failing.
        if (text.isEmpty())
            return Value();
        if (!ParseWholeNumber(text, &v))
            throw notAnInteger(text, def.name);
    }
    qint64 lo, hi;
    IntegerRange(def.type, &lo, &hi);
    // Checked for every source kind: 40000 into an Int16 column fails, naming the range -32768 to
    // 32767.
    if (v < lo || v > hi)
        throw TableError(
            QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                .arg(v)
                .arg(def.name)
                .arg(lo)
                .arg(hi));
    return v;
}

Value toBoolean(const ColumnDef &def, const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    if (isNumericVariant(value))
        return value.toLongLong() != 0;
    const QString text = value.toString();
    if (text.isEmpty())
        return Value();
    bool b = false;
    if (!ParseBoolean(text, &b))
        throw TableError(
            QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(text, def.name));
    return b;
}

Value toDateTime(const ColumnDef &def, const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // An invalid date and time would not count as null if stored, so it becomes null here.
        return dt.isValid() ? Value(dt) : Value();
    }
    const QString text = value.toString();
    if (text.isEmpty())
        return Value();
    QDateTime dt;
    if (!ParseDateTime(text, &dt))
        throw TableError(
            QStringLiteral("'%1' is not a valid date and time for field '%2'").arg(text, def.name));
    return dt;
}

TableError invalidConversion(const QString &field)
{
    return TableError(QStringLiteral("Invalid type conversion for field '%1'").arg(field));
}

} // namespace

Value ConvertForWrite(const ColumnDef &def, const QVariant &value)
{
    // A null QVariant clears a cell of any column type before the type is looked at.
    if (!value.isValid() || value.isNull())
        return Value();
    switch (def.type) {
    case ColumnType::Text:
        return toText(def, value);
    case ColumnType::Int16:
    case ColumnType::Int32:
    case ColumnType::UInt16:
        return toInteger(def, value);
    case ColumnType::Boolean:
        return toBoolean(def, value);
    case ColumnType::DateTime:
        return toDateTime(def, value);
    }
    // Reached only for a type value outside the enumeration.
    return Value();
}

QString FitText(const ColumnDef &def, QString text)
{
    // The restriction runs before the length check, so the size limit applies to the restricted
    // text.
    text = Cp1252::restrict(std::move(text));
    // A size of zero or less means no limit.
    if (def.size > 0 && text.size() > def.size)
        text.truncate(def.size);
    return text;
}

void IntegerRange(ColumnType type, qint64 *lo, qint64 *hi)
{
    switch (type) {
    case ColumnType::Int16:
        *lo = -32768;
        *hi = 32767;
        break;
    case ColumnType::UInt16:
        *lo = 0;
        *hi = 65535;
        break;
    // Int32 and any other type get the 32-bit range, even though the stored number is 64 bits.
    default:
        *lo = INT_MIN;
        *hi = INT_MAX;
        break;
    }
}

QVariant VariantOf(const Value &value)
{
    // Indexes follow the order of the Value variant: null, text, whole number, boolean, date and
    // time.
    switch (value.index()) {
    case 0:
        return QVariant();
    case 1:
        return std::get<QString>(value);
    case 2:
        return std::get<qint64>(value);
    case 3:
        return std::get<bool>(value);
    default:
        return std::get<QDateTime>(value);
    }
}

qint32 ReadInteger(const Value &value, const QString &field)
{
    switch (value.index()) {
    case 0:
        return 0;
    case 1: {
        qint64 n = 0;
        const QString &text = std::get<QString>(value);
        // Empty text reads as 0, like null; any other text that is no 32-bit whole number fails.
        if (text.isEmpty())
            return 0;
        if (!ParseWholeNumber(text, &n) || n < INT_MIN || n > INT_MAX)
            throw TableError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return qint32(n);
    }
    case 2:
        return qint32(std::get<qint64>(value));
    case 3:
        return std::get<bool>(value) ? 1 : 0;
    default:
        // A date and time has no integer reading.
        throw invalidConversion(field);
    }
}

bool ReadBoolean(const Value &value, const QString &field)
{
    switch (value.index()) {
    case 0:
        return false;
    case 1: {
        bool b = false;
        const QString &text = std::get<QString>(value);
        // Empty text reads as false, like null.
        if (text.isEmpty())
            return false;
        if (!ParseBoolean(text, &b))
            throw TableError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
        return b;
    }
    case 2:
        return std::get<qint64>(value) != 0;
    case 3:
        return std::get<bool>(value);
    default:
        throw invalidConversion(field);
    }
}

QDateTime ReadDateTime(const Value &value, const QString &field)
{
    if (isNull(value))
        return QDateTime();
    if (const auto *dt = std::get_if<QDateTime>(&value))
        return *dt;
    if (const auto *s = std::get_if<QString>(&value)) {
        QDateTime dt;
        if (s->isEmpty())
            return QDateTime();
        if (ParseDateTime(*s, &dt))
            return dt;
        throw TableError(QStringLiteral("'%1' is not a valid date and time").arg(*s));
    }
    throw invalidConversion(field);
}

QString DisplayText(const Value &value)
{
    switch (value.index()) {
    case 0:
        return QString();
    case 1:
        return std::get<QString>(value);
    case 2:
        return QString::number(std::get<qint64>(value));
    case 3:
        return std::get<bool>(value) ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return FormatDateTime(std::get<QDateTime>(value));
    }
}

QString FormatDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    return QLocale::system().toString(value, dateTimeFormat());
}

bool ParseBoolean(const QString &text, bool *out)
{
    const QString t = text.trimmed();
    // After trimming, only true or false in any case and 1 or 0 are accepted; words such as yes
    // fail.
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1") {
        *out = true;
        return true;
    }
    if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"0") {
        *out = false;
        return true;
    }
    return false;
}

bool ParseDateTime(const QString &text, QDateTime *out)
{
    // The locale format built by dateTimeFormat is tried first, then ISO 8601 text.
    QDateTime dt = QLocale::system().toDateTime(text.trimmed(), dateTimeFormat());
    if (!dt.isValid())
        dt = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!dt.isValid())
        return false;
    *out = dt;
    return true;
}
