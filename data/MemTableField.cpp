#include "MemTable.h"

#include "TextRules.h"
#include "ValueConversion.h"

#include <QVarLengthArray>

#include <climits>

// Reading and writing the current row's fields, and finding a row by value.

namespace {

const Value kNull;

} // namespace

const Value &MemTable::readValue(int col) const
{
    checkActive();
    if (m_state == State::Insert)
        return m_newRow->values[size_t(col)];
    if (m_state == State::Edit)
        return m_buffer[size_t(col)];
    return m_current ? m_current->values[size_t(col)] : kNull;
}

Value &MemTable::editValue(int col)
{
    checkEditing();
    m_modified = true;
    return m_state == State::Insert ? m_newRow->values[size_t(col)] : m_buffer[size_t(col)];
}

// ---------------------------------------------------------------------------------------------
// Field

const ColumnDef &MemTable::Field::Def() const
{
    return std::as_const(m_table->m_columns)[m_col];
}

bool MemTable::Field::IsNull() const
{
    return isNull(m_table->readValue(m_col));
}

QString MemTable::Field::AsString() const
{
    return ::DisplayText(m_table->readValue(m_col));
}

qint32 MemTable::Field::AsInteger() const
{
    return ReadInteger(m_table->readValue(m_col), Def().name);
}

bool MemTable::Field::AsBoolean() const
{
    return ReadBoolean(m_table->readValue(m_col), Def().name);
}

QDateTime MemTable::Field::AsDateTime() const
{
    return ReadDateTime(m_table->readValue(m_col), Def().name);
}

QVariant MemTable::Field::AsVariant() const
{
    return VariantOf(m_table->readValue(m_col));
}

void MemTable::Field::SetAsVariant(const QVariant &value) const
{
    m_table->checkEditing();
    Value converted = ConvertForWrite(Def(), value);
    m_table->editValue(m_col) = std::move(converted);
}

void MemTable::Field::SetAsString(const QString &text) const
{
    SetAsString(QString(text));
}

void MemTable::Field::SetAsString(QString &&text) const
{
    // Text into a text column is the common case of every import: no general conversion.
    const ColumnDef &def = Def();
    if (def.type != ColumnType::Text) {
        // A whole number that fits is read as the general conversion reads it, without
        // wrapping and copying the text first; anything else goes there to be refused in its
        // words.
        qint64 number = 0, lo = 0, hi = 0;
        if (isIntegerType(def.type) && ParseWholeNumber(text, &number)) {
            IntegerRange(def.type, &lo, &hi);
            if (number >= lo && number <= hi) {
                SetAsInteger(number);
                return;
            }
        }
        SetAsVariant(QVariant(text));
        return;
    }
    m_table->checkEditing();
    m_table->editValue(m_col) = FitText(def, std::move(text));
}

void MemTable::Field::SetAsInteger(qint64 value) const
{
    const ColumnDef &def = Def();
    if (!isIntegerType(def.type)) {
        SetAsVariant(QVariant(value));
        return;
    }
    m_table->checkEditing();
    qint64 lo, hi;
    IntegerRange(def.type, &lo, &hi);
    if (value < lo || value > hi) // the general path words the range error
        ConvertForWrite(def, QVariant(value));
    m_table->editValue(m_col) = value;
}

void MemTable::Field::SetAsBoolean(bool value) const
{
    SetAsVariant(QVariant(value));
}

void MemTable::Field::SetAsDateTime(const QDateTime &value) const
{
    if (!value.isValid()) {
        Clear();
        return;
    }
    SetAsVariant(QVariant(value));
}

void MemTable::Field::Clear() const
{
    m_table->editValue(m_col) = Value();
}

// ---------------------------------------------------------------------------------------------
// Locate
//
// 1. The value is converted to the column's type (a text "12" finds the integer 12).
// 2. A row matches when its value equals the converted value exactly, text with regard to
//    case. An empty value in a row matches only an empty search value.
// 3. The first matching row in table order becomes current; the result is true.
// 4. No match: false, and the current row stays.
// 5. A value that does not convert matches nothing (false, no error).
// 6. A pending insert or edit is finished first (stored when something was written).

bool MemTable::Locate(const QString &column, const QVariant &value)
{
    checkActive();
    const int col = ColumnIndex(column);
    CheckBrowseMode();

    QVarLengthArray<Value, 2> keys;
    if (!value.isValid() || value.isNull()) {
        keys.append(Value());
    } else {
        const ColumnDef &def = m_columns[col];
        if (def.type == ColumnType::Text) {
            // No cutting here: a code longer than the column never finds its shortened row.
            QString text = value.toString();
            if (value.metaType().id() == QMetaType::Bool)
                text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
            if (text.isEmpty())
                keys.append(Value());
            keys.append(Value(std::move(text)));
        } else {
            Value converted;
            try {
                converted = ConvertForWrite(def, value);
            } catch (const TableError &) {
                return false;
            }
            if (isNull(converted))
                return false; // an empty text is no number, no date and no boolean
            if (isIntegerType(def.type) && value.metaType().id() == QMetaType::QString) {
                qint64 dummy;
                if (!ParseWholeNumber(value.toString(), &dummy))
                    return false;
            }
            keys.append(std::move(converted));
        }
    }

    const LocateIndex &ix = indexFor(col);
    Row *best = nullptr;
    int bestPosition = INT_MAX;
    if (keys.size() == 1 && ix.count(keys[0]) == 1) {
        ix.forEach(keys[0], [&](Row *r) { best = r; }); // the only match: no need for its place
    } else {
        for (const Value &key : keys) {
            ix.forEach(key, [&](Row *r) {
                const int position = rows().positionOf(r);
                if (position < bestPosition) {
                    bestPosition = position;
                    best = r;
                }
            });
        }
    }
    if (!best)
        return false;
    setCurrent(best);
    return true;
}

LocateIndex &MemTable::indexFor(int col)
{
    auto &ix = m_indexes[size_t(col)];
    if (!ix) {
        ix = std::make_unique<LocateIndex>();
        for (Row *r = rows().first(); r; r = RowTree::next(r))
            ix->add(r->values[size_t(col)], r);
    }
    return *ix;
}

void MemTable::indexAdd(Row *row)
{
    for (size_t c = 0; c < m_indexes.size(); ++c) {
        if (m_indexes[c])
            m_indexes[c]->add(row->values[c], row);
    }
}

void MemTable::indexRemove(Row *row)
{
    for (size_t c = 0; c < m_indexes.size(); ++c) {
        if (m_indexes[c])
            m_indexes[c]->remove(row->values[c], row);
    }
}

void MemTable::indexUpdate(Row *row, const std::vector<Value> &oldValues)
{
    for (size_t c = 0; c < m_indexes.size(); ++c) {
        if (m_indexes[c] && oldValues[c] != row->values[c]) {
            m_indexes[c]->remove(oldValues[c], row);
            m_indexes[c]->add(row->values[c], row);
        }
    }
}
