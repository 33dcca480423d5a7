#pragma once

#include "Value.h"

#include <QVariant>

// How values enter and leave a table: the conversion of a write into a column's type, the
// typed reads of a stored value, and the texts values are shown as.

// The value a write of `value` into a column of `def` stores: converted to the column's type,
// text restricted to the code page and cut to the column's size. TableError with the message
// the operator sees when it does not fit.
Value ConvertForWrite(const ColumnDef &def, const QVariant &value);

// Text as a text column stores it: restricted to the code page, cut to the column's size.
QString FitText(const ColumnDef &def, QString text);

// The range of a whole-number column.
void IntegerRange(ColumnType type, qint64 *lo, qint64 *hi);

QVariant VariantOf(const Value &value);

// Typed reads: null reads as 0 / false / an invalid date; a text is parsed; anything else is
// the error "Invalid type conversion for field '<field>'".
qint32 ReadInteger(const Value &value, const QString &field);
bool ReadBoolean(const Value &value, const QString &field);
QDateTime ReadDateTime(const Value &value, const QString &field);

// Display text of a value: booleans as True/False, dates in the system's format.
QString DisplayText(const Value &value);
QString FormatDateTime(const QDateTime &value);

// "true"/"1" and "false"/"0", without regard to case or surrounding blanks.
bool ParseBoolean(const QString &text, bool *out);
// The system's date and time format, or ISO 8601.
bool ParseDateTime(const QString &text, QDateTime *out);
