#pragma once

#include <QDateTime>
#include <QString>

#include <stdexcept>
#include <variant>

// What a table stores: the kinds of column, their definitions, and the value in one cell.

// An error of a table operation. The message is shown to the operator as it stands.
class TableError : public std::runtime_error
{
public:
    explicit TableError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

enum class ColumnType
{
    Text,
    Int16,
    Int32,
    UInt16,
    Boolean,
    DateTime
};

struct ColumnDef
{
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0;         // characters, text columns only
    int displayWidth = 0; // characters, for grids
};

inline bool isIntegerType(ColumnType t)
{
    return t == ColumnType::Int16 || t == ColumnType::Int32 || t == ColumnType::UInt16;
}

// A stored value: empty (null), text, whole number, boolean or date and time.
// An empty text is a text, not null.
using Value = std::variant<std::monostate, QString, qint64, bool, QDateTime>;

inline bool isNull(const Value &v)
{
    return std::holds_alternative<std::monostate>(v);
}

// The order of sorted tables: empty values first; text by code point with regard to case.
// Negative, zero or positive as a sorts before, with or after b.
int CompareValues(const Value &a, const Value &b);
