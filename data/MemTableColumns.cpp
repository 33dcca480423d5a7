/*
 * Finds columns by name, swaps the column set at run time by remapping each row's values, and
 * reads or replaces all rows at once. SetColumns and LoadRows check first, then announce a reset
 * with notifyBefore, change the rows, leave the per-column indexes empty for rebuilding, send the
 * reset and set the current row again.
 */
#include "MemTable.h"

#include "ValueConversion.h"

#include <algorithm>

// The table's columns, changing them at run time, and reading or loading rows as a whole.

namespace {

int findIn(const QVector<ColumnDef> &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

// An exact spelling wins over an earlier column that matches only when case is folded.
int MemTable::FindColumn(const QString &name) const
{
    // Callers mostly spell the name as declared: try that before folding case.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name == name)
            return i;
    }
    return findIn(m_columns, name);
}

int MemTable::ColumnIndex(const QString &name) const
{
    const int i = FindColumn(name);
    if (i < 0)
        throw TableError(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

MemTable::Field MemTable::FieldAt(int col)
{
    if (col < 0 || col >= m_columns.size())
        throw TableError(QStringLiteral("Field index out of range"));
    return Field(this, col);
}

void MemTable::SetColumns(QVector<ColumnDef> columns)
{
    // Everything that can refuse the change is checked before anything changes.
    for (int i = 0; i < columns.size(); ++i) {
        // A repeated name's first case-folded match lies earlier: "Name" at 0 and "name" at 2 give
        // findIn 0 for index 2.
        if (findIn(columns, columns[i].name) != i)
            throw TableError(QStringLiteral("Duplicate field name '%1'").arg(columns[i].name));
    }
    std::vector<int> sortCols;
    // A sort column missing from the new set throws before anything changes.
    for (const QString &s : m_sortNames) {
        const int c = findIn(columns, s);
        if (c < 0)
            throw TableError(QStringLiteral("Field '%1' not found").arg(s));
        sortCols.push_back(c);
    }
    if (m_state == State::Edit || m_state == State::Insert) {
        dropEdit();
        m_modified = false;
        m_state = State::Browse;
    }
    notifyBefore(Change::Reset, -1);

    // Where each new column takes its values from, and whether they need converting.
    std::vector<int> from(size_t(columns.size()), -1);
    std::vector<bool> convert(size_t(columns.size()), false);
    for (int i = 0; i < columns.size(); ++i) {
        // Looked up in the old columns, which must still be in place until the move below.
        const int f = FindColumn(columns[i].name);
        from[size_t(i)] = f;
        if (f >= 0) {
            const ColumnDef &old = m_columns[f];
            const ColumnDef &now = columns[i];
            // Text converts when it gets a limit it did not have or a smaller one: 0 to 20 or 30
            // to 20 converts, 30 to 40 does not.
            convert[size_t(i)] =
                old.type != now.type || (now.type == ColumnType::Text && now.size > 0 &&
                                         (old.size == 0 || old.size > now.size));
        }
    }
    m_columns = std::move(columns);
    m_sortCols = std::move(sortCols);
    // rows() first places any rows a bulk load still holds apart, so every row is remapped.
    for (Row *row = rows().first(); row; row = RowTree::next(row)) {
        std::vector<Value> values(size_t(m_columns.size()));
        for (size_t i = 0; i < values.size(); ++i) {
            if (from[i] < 0)
                continue;
            Value &old = row->values[size_t(from[i])];
            // Nulls and unchanged columns are moved over as they are; a failed conversion leaves
            // the new slot at its default Value.
            if (!convert[i] || isNull(old)) {
                values[i] = std::move(old);
                continue;
            }
            try {
                values[i] = ConvertForWrite(m_columns[int(i)], VariantOf(old));
            } catch (const TableError &) {
                // no value of the new type: the row keeps an empty one
            }
        }
        row->values = std::move(values);
    }
    // A sort column of another type may sort differently.
    if (!m_sortCols.empty())
        assignInOrder(m_rows.takeAll());
    // Old positions no longer fit: the insert place is forgotten and each column's index is
    // dropped until its next Locate.
    m_insertBefore = nullptr;
    m_indexes.clear();
    m_indexes.resize(size_t(m_columns.size()));
    notify(Change::Reset, -1);
    // An open table keeps its current row, or goes to the first with Bof set when it had none.
    if (Active())
        setCurrent(m_current ? m_current : rows().first(), false, m_current == nullptr);
}

void MemTable::AddColumn(const ColumnDef &def)
{
    if (FindColumn(def.name) >= 0)
        throw TableError(QStringLiteral("Duplicate field name '%1'").arg(def.name));
    QVector<ColumnDef> columns = m_columns;
    columns.push_back(def);
    SetColumns(std::move(columns));
}

Value MemTable::ValueAt(int row, int col) const
{
    const Row *r = rows().at(row);
    if (!r || col < 0 || col >= m_columns.size())
        return Value();
    return r->values[size_t(col)];
}

void MemTable::ForEachRow(const std::function<void(const std::vector<Value> &)> &visit) const
{
    if (!Active())
        return;
    for (const Row *row = rows().first(); row; row = RowTree::next(row))
        visit(row->values);
}

void MemTable::LoadRows(std::vector<std::vector<Value>> rows)
{
    Clear();
    std::vector<std::unique_ptr<Row>> loaded;
    loaded.reserve(rows.size());
    for (auto &values : rows) {
        auto row = std::make_unique<Row>();
        row->values = std::move(values);
        // Short rows are padded with empty values and long ones cut to the column count.
        row->values.resize(size_t(m_columns.size()));
        loaded.push_back(std::move(row));
    }
    rows.clear();
    // Clear sent its own reset; this pair brackets the new rows.
    notifyBefore(Change::Reset, -1);
    assignInOrder(std::move(loaded));
    for (auto &ix : m_indexes)
        ix.reset();
    notify(Change::Reset, -1);
    setCurrent(Active() ? m_rows.first() : nullptr, false, true);
}

QString MemTable::DisplayText(const Value &value)
{
    return ::DisplayText(value);
}

QString MemTable::FormatDateTime(const QDateTime &value)
{
    return ::FormatDateTime(value);
}
