/*
 * Serialises a table into the binary image that the reader parses. It writes the header, then each
 * column twice: once as a column definition with precision 0 and once as a plain field. The row
 * count and each row's values follow, all written into one growing buffer. The type-code mapping
 * in both directions and the conversion of a date and time to stored milliseconds also live here.
 */
#include "TableImage.h"

#include "Cp1252.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace TableImage {

namespace {

// The image grows in one buffer written through a position, rather than by an append per
// field: a scan table has seven values per row, and this keeps the save within a small factor
// of the bare file write (bench_store).
class Out
{
public:
    // The buffer starts at the expected size, at least 64 bytes. take doubles it when a write
    // would pass its end, so many small writes cost few reallocations, and finish cuts it back to
    // the bytes written.
    explicit Out(qsizetype expected) { m_bytes.resize(std::max<qsizetype>(expected, 64)); }

    char *take(qsizetype n)
    {
        if (m_pos + n > m_bytes.size())
            m_bytes.resize(std::max(m_bytes.size() * 2, m_pos + n));
        char *p = m_bytes.data() + m_pos;
        m_pos += n;
        return p;
    }
    void u16(quint16 v) { qToLittleEndian(v, take(2)); }
    void i32(qint32 v) { qToLittleEndian(v, take(4)); }
    void bytes(const char *data, qsizetype n)
    {
        if (n > 0)
            std::memcpy(take(n), data, size_t(n));
    }
    QByteArray finish()
    {
        m_bytes.resize(m_pos);
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// True when every character is one byte of Latin-1 that the code page holds as the same byte.
bool plainLatin1(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x100 || (u >= 0x80 && u < 0xA0))
            return false;
    }
    return true;
}

void writeName(Out &out, const QString &name)
{
    // Names are cut to 65535 encoded bytes, so the u16 length always matches the bytes that
    // follow.
    const QByteArray bytes = Cp1252::encode(name).left(0xFFFF);
    out.u16(quint16(bytes.size()));
    out.bytes(bytes.constData(), bytes.size());
}

quint16 sizeOf(const ColumnDef &def)
{
    // A text size above 65535 is written as 65535 and a negative one as 0. Other types always
    // write 0, matching the 0 the field check expects for them.
    return def.type == ColumnType::Text ? quint16(std::clamp(def.size, 0, 0xFFFF)) : 0;
}

void writeText(Out &out, const QString &text)
{
    if (text.isEmpty()) {
        // A present but empty text: one zero byte, so that it does not read back as null.
        out.i32(1);
        *out.take(1) = '\0';
        return;
    }
    // Characters below 0x80 or from 0xA0 to 0xFF are the same single byte in Latin-1 and in the
    // code page, so such text is copied one byte per character. Any other character sends the text
    // through the code-page encoder.
    if (!plainLatin1(text)) {
        const QByteArray bytes = Cp1252::encode(text);
        out.i32(qint32(bytes.size()));
        out.bytes(bytes.constData(), bytes.size());
        return;
    }
    const qsizetype n = text.size();
    out.i32(qint32(n));
    char *p = out.take(n);
    const QChar *c = text.constData();
    for (qsizetype i = 0; i < n; ++i)
        p[i] = char(c[i].unicode());
}

void writeValue(Out &out, ColumnType type, const Value &value)
{
    // A null, or a value whose variant does not match the column's type, is written as length 0
    // and reads back as null.
    if (isNull(value)) {
        out.i32(0);
        return;
    }
    switch (type) {
    case ColumnType::Text:
        if (const auto *text = std::get_if<QString>(&value))
            writeText(out, *text);
        else
            out.i32(0);
        return;
    case ColumnType::Int16:
    case ColumnType::UInt16:
    case ColumnType::Int32:
        if (const auto *number = std::get_if<qint64>(&value)) {
            if (type == ColumnType::Int32) {
                out.i32(4);
                out.i32(qint32(*number));
            } else {
                // Int16 and UInt16 share this path and write the low 16 bits of the number: -1 in
                // an Int16 column is stored as 0xFFFF, which the Int16 decode reads back as -1.
                out.i32(2);
                out.u16(quint16(*number));
            }
        } else {
            out.i32(0);
        }
        return;
    case ColumnType::Boolean:
        if (const auto *flag = std::get_if<bool>(&value)) {
            out.i32(2);
            out.u16(*flag ? 1 : 0);
        } else {
            out.i32(0);
        }
        return;
    case ColumnType::DateTime:
        // An invalid date and time is written as null and never reaches MillisecondsOf.
        if (const auto *moment = std::get_if<QDateTime>(&value); moment && moment->isValid()) {
            out.i32(8);
            const double ms = MillisecondsOf(*moment);
            quint64 bits;
            std::memcpy(&bits, &ms, sizeof bits);
            qToLittleEndian(bits, out.take(8));
        } else {
            out.i32(0);
        }
        return;
    }
}

} // namespace

quint16 TypeCodeOf(ColumnType type)
{
    switch (type) {
    case ColumnType::Text:
        return kText;
    case ColumnType::Int16:
        return kInt16;
    case ColumnType::Int32:
        return kInt32;
    case ColumnType::UInt16:
        return kUInt16;
    case ColumnType::Boolean:
        return kBoolean;
    case ColumnType::DateTime:
        return kDateTime;
    }
    return 0;
}

bool ColumnTypeOf(quint16 code, ColumnType *type)
{
    switch (code) {
    case kText:
        *type = ColumnType::Text;
        return true;
    case kInt16:
        *type = ColumnType::Int16;
        return true;
    case kInt32:
        *type = ColumnType::Int32;
        return true;
    case kUInt16:
        *type = ColumnType::UInt16;
        return true;
    case kBoolean:
        *type = ColumnType::Boolean;
        return true;
    case kDateTime:
        *type = ColumnType::DateTime;
        return true;
    }
    return false;
}

double MillisecondsOf(const QDateTime &value)
{
    // The wall-clock date and time, as the operator saw them.
    const qint64 day = value.date().toJulianDay() - kJulianDayOfDayZero;
    // Example: 1 January of the year 2 at 00:00:01 is day 366, giving 366 × 86400000 + 1000 =
    // 31622401000.
    return double(day * kMsPerDay + value.time().msecsSinceStartOfDay());
}

QByteArray Write(const MemTable &table)
{
    const QVector<ColumnDef> &columns = table.Columns();
    const int rows = table.RecordCount();
    // The estimate allows 8 bytes per value plus 1024 for the header and names; take grows the
    // buffer when this falls short.
    Out out(qsizetype(rows) * columns.size() * 8 + 1024);

    out.u16(kVersion);
    out.u16(quint16(columns.size()));
    for (const ColumnDef &def : columns) {
        writeName(out, def.name);
        out.u16(TypeCodeOf(def.type));
        out.u16(sizeOf(def));
        out.i32(0); // precision
    }
    out.u16(quint16(columns.size()));
    for (const ColumnDef &def : columns) {
        writeName(out, def.name);
        out.u16(0); // a plain data field
        out.u16(TypeCodeOf(def.type));
        out.u16(sizeOf(def));
    }

    // A table without columns writes a row count of 0, because the reader refuses rows when there
    // are no columns.
    out.i32(columns.isEmpty() ? 0 : rows);
    if (columns.isEmpty())
        return out.finish();
    table.ForEachRow([&](const std::vector<Value> &values) {
        for (int c = 0; c < columns.size(); ++c)
            writeValue(out, columns[c].type, values[size_t(c)]);
    });
    return out.finish();
}

} // namespace TableImage
