#pragma once

#include "MemTable.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <vector>

// One table as a binary table image, the form in which the working data is saved:
//
//   header            version (u16, 4), column count (u16)
//   column defs       per column: name length (u16), name, type code (u16), size (u16),
//                     precision (i32, only when version > 2)
//   field list        field count (u16); per field: name length (u16), name, kind (u16),
//                     type code (u16), size (u16)
//   rows              row count (i32); per row one value per column def: length (i32, u16 when
//                     version is 1; 0 = null), then the value bytes
//
// Everything is little-endian; names and texts are 8-bit Windows-1252 text.
namespace TableImage {

constexpr quint16 kVersion = 4;

// A date and time is stored as milliseconds from day 0, where day 1 is 1 January of the year 1
// (Julian day number 1721426).
constexpr qint64 kJulianDayOfDayZero = 1721425;
constexpr qint64 kMsPerDay = 86400000;

// Type codes of the image; a code that is none of these is not readable.
enum TypeCode : quint16
{
    kText = 1,
    kInt16 = 2,
    kInt32 = 3,
    kUInt16 = 4,
    kBoolean = 5,
    kDateTime = 11,
};

quint16 TypeCodeOf(ColumnType type);
// False for a code this program has no column type for.
bool ColumnTypeOf(quint16 code, ColumnType *type);

struct ColumnEntry
{
    QString name;
    quint16 typeCode = 0;
    quint16 size = 0;
    qint32 precision = 0;
};

struct FieldEntry
{
    QString name;
    quint16 kind = 0;
    quint16 typeCode = 0;
    quint16 size = 0;
};

// A whole image, parsed and checked for form (lengths, types, values) but not yet against a
// table. Each row holds one value per column definition, decoded by that column's type.
struct Image
{
    quint16 version = kVersion;
    QVector<ColumnEntry> columns;
    QVector<FieldEntry> fields;
    std::vector<std::vector<Value>> rows;
};

// An image that cannot be read. The message says what was wrong, without the file's name.
class FormatError : public std::runtime_error
{
public:
    explicit FormatError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The image of a table: its columns as column definitions and as field list, then every row in
// table order.
QByteArray Write(const MemTable &table);

// True when the bytes are the XML form of a table image (after an optional UTF-8 byte-order
// mark, "<xml" or "<?xml" in any letter case), which this program does not read.
bool IsXmlForm(const QByteArray &bytes);

// Parses a whole image. Every count and length is checked against the bytes left before
// anything is allocated; FormatError for anything malformed.
Image Read(const QByteArray &bytes);

// The field check against the table's fixed fields, with its four messages (FormatError).
// Returns the table's columns after the load: the fixed fields with the sizes the file gives,
// then the further fields the file lists. Also checks that each column definition that reaches
// one of these columns has its type, so applying the image cannot fail.
QVector<ColumnDef> CheckFields(const Image &image, const QVector<ColumnDef> &fixedFields);

// Replaces the table's columns and rows with the image's (checked by CheckFields, which gave
// `columns`); the table ends open on its first row. Values of columns the table lacks are
// dropped; texts are cut to their column's size.
void Apply(MemTable &table, Image &&image, const QVector<ColumnDef> &columns);

// Days and milliseconds as the image stores a date and time: day 1 is 0001-01-01.
double MillisecondsOf(const QDateTime &value);
// False when the number is not a date and time between the years 1 and 9999.
bool DateTimeOf(double milliseconds, QDateTime *value);

} // namespace TableImage
