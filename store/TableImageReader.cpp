/*
 * Parses the binary table image into an Image. A cursor over the bytes reads the header, the
 * column definitions and the field list, then each row's values, decoding each value by its column
 * definition's type code. Every read first checks the bytes left. The row count is checked against
 * the least room its value lengths need before rows are allocated, so a short or inflated file
 * ends in FormatError. Date and time values are range-checked as they are decoded.
 */
#include "TableImage.h"

#include "Cp1252.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace TableImage {

namespace {

constexpr qint64 kLastDay = 3652059; // 9999-12-31
constexpr quint16 kAutoIncrement = 555;

QString tooShort()
{
    return QStringLiteral("het bestand is korter dan zijn kop en aantallen aangeven");
}

// Reads the image front to back; every read first checks that the bytes are there.
class In
{
public:
    explicit In(const QByteArray &bytes)
        : m_p(reinterpret_cast<const uchar *>(bytes.constData())), m_left(bytes.size())
    {
    }

    qsizetype left() const { return m_left; }
    // need compares with the bytes left before any pointer moves; take calls it first, so m_p
    // never passes the end of the bytes.
    void need(qint64 n) const
    {
        if (n > m_left)
            throw FormatError(tooShort());
    }
    const uchar *take(qint64 n)
    {
        need(n);
        const uchar *p = m_p;
        m_p += n;
        m_left -= n;
        return p;
    }
    quint16 u16() { return qFromLittleEndian<quint16>(take(2)); }
    qint32 i32() { return qFromLittleEndian<qint32>(take(4)); }
    // A name is a u16 length followed by that many code-page bytes; a length of 0 gives an empty
    // name.
    QString name()
    {
        const quint16 n = u16();
        const uchar *p = take(n);
        return Cp1252::decode(QByteArray(reinterpret_cast<const char *>(p), n));
    }

private:
    const uchar *m_p;
    qsizetype m_left;
};

// Text bytes up to the first zero byte.
QString decodeText(const uchar *p, qint64 n)
{
    // A zero byte ends the text early, so the writer's one-byte empty text reads back as an empty
    // text.
    if (const void *zero = std::memchr(p, 0, size_t(n)))
        n = static_cast<const uchar *>(zero) - p;
    for (qint64 i = 0; i < n; ++i) {
        // Only bytes 0x80..0x9F differ between the code page and Latin-1.
        if (p[i] >= 0x80 && p[i] < 0xA0)
            return Cp1252::decode(QByteArray(reinterpret_cast<const char *>(p), n));
    }
    return QString::fromLatin1(reinterpret_cast<const char *>(p), n);
}

// The exact byte length that each fixed-size type code's value must have; texts and unknown codes
// take any length.
qint64 valueSize(quint16 code)
{
    switch (code) {
    case kInt16:
    case kUInt16:
    case kBoolean:
        return 2;
    case kInt32:
        return 4;
    case kDateTime:
        return 8;
    default:
        return -1; // any length
    }
}

Value decodeValue(const ColumnEntry &column, const uchar *p, qint64 n)
{
    // Example: an Int32 column with a value length of 2 fails here, before any of its bytes are
    // interpreted.
    const qint64 expected = valueSize(column.typeCode);
    if (expected >= 0 && n != expected)
        throw FormatError(QStringLiteral("een waarde van kolom %1 heeft een ongeldige lengte (%2)")
                              .arg(column.name)
                              .arg(n));
    switch (column.typeCode) {
    case kText:
        return decodeText(p, n);
    case kInt16:
        return qint64(qFromLittleEndian<qint16>(p));
    case kUInt16:
        return qint64(qFromLittleEndian<quint16>(p));
    case kInt32:
        return qint64(qFromLittleEndian<qint32>(p));
    case kBoolean:
        return qFromLittleEndian<quint16>(p) != 0;
    case kDateTime: {
        const quint64 bits = qFromLittleEndian<quint64>(p);
        double ms;
        std::memcpy(&ms, &bits, sizeof ms);
        QDateTime moment;
        if (!DateTimeOf(ms, &moment))
            throw FormatError(
                QStringLiteral("een waarde van kolom %1 is geen geldige datum en tijd")
                    .arg(column.name));
        return moment;
    }
    default:
        return Value(); // a type without a column type here: read and dropped
    }
}

} // namespace

// Refuses NaN, infinities, anything before day 1, and anything from the day after kLastDay on. The
// day is checked again after rounding, because llround can carry a value just under the limit into
// the next day. Example: 86400000 is day 1, Julian day 1721426, which is 1 January of the year 1
// at 00:00.
bool DateTimeOf(double milliseconds, QDateTime *value)
{
    if (!std::isfinite(milliseconds) || milliseconds < double(kMsPerDay) ||
        milliseconds >= double((kLastDay + 1) * kMsPerDay))
        return false;
    const qint64 ms = std::llround(milliseconds);
    const qint64 day = ms / kMsPerDay;
    if (day > kLastDay)
        return false;
    *value = QDateTime(QDate::fromJulianDay(day + kJulianDayOfDayZero),
                       QTime::fromMSecsSinceStartOfDay(int(ms % kMsPerDay)));
    return true;
}

bool IsXmlForm(const QByteArray &bytes)
{
    // Only the first eight bytes are looked at: up to three for the UTF-8 byte-order mark, then
    // five compared in lower case.
    QByteArray head = bytes.left(8);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    head = head.left(5).toLower();
    return head.startsWith("<xml") || head.startsWith("<?xml");
}

Image Read(const QByteArray &bytes)
{
    if (IsXmlForm(bytes))
        throw FormatError(
            QStringLiteral("het bestand is in XML-vorm; dat is geen Tavrel-gegevensbestand"));

    In in(bytes);
    Image image;
    image.version = in.u16();
    // Only versions 1 to kVersion are read; 0 and any later version are refused.
    if (image.version < 1 || image.version > kVersion)
        throw FormatError(QStringLiteral("onbekende versie %1").arg(image.version));

    const quint16 columnCount = in.u16();
    image.columns.reserve(columnCount);
    for (int i = 0; i < columnCount; ++i) {
        ColumnEntry column;
        column.name = in.name();
        column.typeCode = in.u16();
        column.size = in.u16();
        // Only versions above 2 store a precision; for older ones it stays 0.
        if (image.version > 2)
            column.precision = in.i32();
        image.columns.push_back(column);
    }

    const quint16 fieldCount = in.u16();
    image.fields.reserve(fieldCount);
    for (int i = 0; i < fieldCount; ++i) {
        FieldEntry field;
        field.name = in.name();
        field.kind = in.u16();
        field.typeCode = in.u16();
        // What follows a numbered field is not known here, so nothing after it could be found.
        if (field.typeCode == kAutoIncrement)
            throw FormatError(
                QStringLiteral("veld %1 is automatisch genummerd; dat wordt niet ondersteund")
                    .arg(field.name));
        field.size = in.u16();
        image.fields.push_back(field);
    }

    const qint32 rowCount = in.i32();
    if (rowCount < 0)
        throw FormatError(QStringLiteral("ongeldig aantal rijen (%1)").arg(rowCount));
    if (rowCount > 0 && columnCount == 0)
        throw FormatError(QStringLiteral("het bestand heeft rijen maar geen kolommen"));
    // Every value takes at least its length: a count the file cannot hold is refused before
    // room is made for it.
    const int lengthSize = image.version > 1 ? 4 : 2;
    // Example: 1,000,000 rows of 7 columns in version 4 need at least 28,000,000 bytes after the
    // count, or the file is refused before resize. The product is taken in qint64, so even the
    // largest counts cannot overflow.
    in.need(qint64(rowCount) * columnCount * lengthSize);

    image.rows.resize(size_t(rowCount));
    for (std::vector<Value> &row : image.rows) {
        row.resize(columnCount);
        for (int c = 0; c < columnCount; ++c) {
            // Version 1 lengths are u16 and cannot be negative. A length of 0 leaves the value
            // default-constructed, which is the null.
            const qint64 n = lengthSize == 4 ? qint64(in.i32()) : qint64(in.u16());
            if (n < 0)
                throw FormatError(QStringLiteral("ongeldige lengte van een waarde (%1)").arg(n));
            if (n > 0)
                row[c] = decodeValue(image.columns[c], in.take(n), n);
        }
    }
    return image;
}

} // namespace TableImage
