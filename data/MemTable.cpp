#include "MemTable.h"

#include "ValueConversion.h"

#include <algorithm>
#include <utility>

// The dataset rules: states, the current row, inserting, editing, posting, moving and telling
// listeners. Columns and whole-table loads are in MemTableColumns.cpp, fields and Locate in
// MemTableField.cpp.

namespace {

QString closedMessage()
{
    return QStringLiteral("Cannot perform this operation on a closed dataset");
}

} // namespace

MemTable::MemTable(QString name, QVector<ColumnDef> columns, QStringList sortColumns)
    : m_name(std::move(name)), m_columns(std::move(columns)), m_sortNames(std::move(sortColumns))
{
    for (const QString &s : m_sortNames)
        m_sortCols.push_back(ColumnIndex(s));
    m_indexes.resize(m_columns.size());
}

MemTable::~MemTable() = default;

// ---------------------------------------------------------------------------------------------
// State

void MemTable::checkActive() const
{
    if (!Active())
        throw TableError(closedMessage());
}

void MemTable::checkEditing() const
{
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw TableError(QStringLiteral("Dataset not in edit or insert mode"));
}

void MemTable::Open()
{
    if (Active())
        return;
    notifyBefore(Change::Reset, -1);
    m_state = State::Browse;
    notify(Change::Reset, -1);
    setCurrent(rows().first(), false, true);
}

void MemTable::Close()
{
    if (!Active())
        return;
    dropEdit();
    m_modified = false;
    notifyBefore(Change::Reset, -1);
    m_state = State::Inactive;
    notify(Change::Reset, -1);
    notify(Change::StateChanged, -1);
}

int MemTable::RecordCount() const
{
    return Active() ? m_rows.size() + int(m_unplaced.size()) : 0;
}

void MemTable::Clear()
{
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    dropEdit();
    m_modified = false;
    notifyBefore(Change::Reset, -1);
    // No pointer into the freed rows may be left when listeners hear of the change.
    m_current = m_insertBefore = nullptr;
    m_eof = m_bof = true;
    m_rows.clear();
    m_unplaced.clear();
    for (auto &ix : m_indexes) {
        if (ix)
            ix->clear();
    }
    notify(Change::Reset, -1);
    setCurrent(nullptr);
}

void MemTable::Insert()
{
    checkActive();
    CheckBrowseMode();
    m_newRow = std::make_unique<Row>(ColumnCount());
    m_modified = false;
    m_insertBefore = m_current;
    m_append = false;
    m_state = State::Insert;
    notify(Change::StateChanged, -1);
}

void MemTable::Append()
{
    Insert();
    m_append = true;
}

void MemTable::Edit()
{
    checkActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (!m_current) { // editing an empty table starts a new row, as data-aware forms expect
        Insert();
        return;
    }
    m_buffer = m_current->values;
    m_modified = false;
    m_state = State::Edit;
    notify(Change::StateChanged, -1);
}

void MemTable::Post()
{
    checkActive();
    if (m_beforePost && (m_state == State::Insert || m_state == State::Edit))
        m_beforePost();
    if (m_state == State::Insert) {
        // A bulk load's row goes into a sorted table when the load ends (see rows()).
        const bool unplaced = !m_sortCols.empty() && m_bulkDepth > 0;
        Row *before = nullptr;
        if (!m_sortCols.empty() && !unplaced)
            before = placeFor(*m_newRow);
        else if (!m_append)
            before = m_insertBefore ? m_insertBefore : rows().first();
        m_modified = false;
        m_state = State::Browse;
        Row *row =
            unplaced ? holdUnplaced(std::move(m_newRow)) : insertRow(std::move(m_newRow), before);
        indexAdd(row);
        notify(Change::StateChanged, -1);
        setCurrent(row);
    } else if (m_state == State::Edit) {
        Row *row = m_current;
        const std::vector<Value> old = std::exchange(row->values, std::move(m_buffer));
        m_buffer.clear();
        m_modified = false;
        m_state = State::Browse;
        indexUpdate(row, old);
        if (!m_sortCols.empty() && compareSort(old.data(), row->values.data()) != 0) {
            std::unique_ptr<Row> out = removeRow(row);
            Row *before = placeFor(*out);
            row = insertRow(std::move(out), before);
        } else {
            notify(Change::RowChanged, rows().positionOf(row));
        }
        notify(Change::StateChanged, -1);
        setCurrent(row);
    }
}

void MemTable::Cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    dropEdit();
    m_modified = false;
    m_state = State::Browse;
    notify(Change::StateChanged, -1);
}

void MemTable::Delete()
{
    checkActive();
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (!m_current)
        throw TableError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    Row *row = m_current;
    Row *next = rows().next(row);
    if (!next)
        next = rows().prior(row);
    m_current = next; // listeners never see a row that is gone
    indexRemove(row);
    removeRow(row);
    setCurrent(next);
}

void MemTable::CheckBrowseMode()
{
    checkActive();
    if (m_state == State::Edit || m_state == State::Insert) {
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

// Ends a pending insert or edit without storing it.
void MemTable::dropEdit()
{
    m_buffer.clear();
    m_newRow.reset();
}

// ---------------------------------------------------------------------------------------------
// Rows in their places

Row *MemTable::placeFor(const Row &row) const
{
    return rows().firstWhere(
        [&](const Row &r) { return compareSort(row.values.data(), r.values.data()) < 0; });
}

void MemTable::assignInOrder(std::vector<std::unique_ptr<Row>> rows) const
{
    const auto sortsBefore = [this](const auto &a, const auto &b) {
        return compareSort(a->values.data(), b->values.data()) < 0;
    };
    // Rows that came in order (a start list by start number) need no sorting.
    if (!std::is_sorted(rows.begin(), rows.end(), sortsBefore))
        std::stable_sort(rows.begin(), rows.end(), sortsBefore);
    m_rows.assign(std::move(rows));
}

RowTree &MemTable::rows() const
{
    if (!m_unplaced.empty()) {
        // The rows before the new ones are in order already and sort before new rows that
        // sort equal, as placeFor would have put them; a stable sort keeps exactly that.
        std::vector<std::unique_ptr<Row>> all = m_rows.takeAll();
        all.reserve(all.size() + m_unplaced.size());
        for (auto &row : m_unplaced)
            all.push_back(std::move(row));
        m_unplaced.clear();
        assignInOrder(std::move(all));
    }
    return m_rows;
}

int MemTable::compareSort(const Value *a, const Value *b) const
{
    for (int c : m_sortCols) {
        const int r = CompareValues(a[c], b[c]);
        if (r != 0)
            return r;
    }
    return 0;
}

// Listeners hear of the row before it goes in or out and after.
Row *MemTable::insertRow(std::unique_ptr<Row> owned, Row *before)
{
    if (!m_listeners.empty())
        notifyBefore(Change::RowInserted, before ? m_rows.positionOf(before) : m_rows.size());
    Row *row = m_rows.insert(std::move(owned), before);
    if (listening())
        notify(Change::RowInserted, m_rows.positionOf(row));
    else if (m_bulkDepth > 0)
        m_bulkUnheard = true;
    return row;
}

// A new row of a bulk load into a sorted table waits in a plain list: hanging it into the
// tree first would only cost a walk down the tree per row for a place rows() redoes anyway.
Row *MemTable::holdUnplaced(std::unique_ptr<Row> owned)
{
    if (!m_listeners.empty())
        notifyBefore(Change::RowInserted, RecordCount());
    m_unplaced.push_back(std::move(owned));
    m_bulkUnheard = true;
    return m_unplaced.back().get();
}

std::unique_ptr<Row> MemTable::removeRow(Row *row)
{
    const int position = rows().positionOf(row);
    notifyBefore(Change::RowRemoved, position);
    if (m_insertBefore == row)
        m_insertBefore = nullptr;
    std::unique_ptr<Row> out = rows().take(row);
    notify(Change::RowRemoved, position);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Bulk loads

void MemTable::BeginBulkLoad()
{
    ++m_bulkDepth;
}

void MemTable::EndBulkLoad()
{
    if (m_bulkDepth == 0 || --m_bulkDepth > 0)
        return;
    rows(); // the new rows to their places
    m_bulkAnnounced = false;
    if (!m_bulkUnheard)
        return;
    m_bulkUnheard = false;
    notify(Change::Reset, -1);
    notify(Change::StateChanged, -1);
    setCurrent(m_current, m_eof, m_bof);
}

// ---------------------------------------------------------------------------------------------
// Moving

void MemTable::First()
{
    CheckBrowseMode();
    setCurrent(rows().first(), false, true);
}

void MemTable::Last()
{
    CheckBrowseMode();
    setCurrent(rows().last(), true, false);
}

void MemTable::Next()
{
    CheckBrowseMode();
    if (Row *r = m_current ? rows().next(m_current) : nullptr)
        setCurrent(r);
    else
        m_eof = true;
}

void MemTable::Prior()
{
    CheckBrowseMode();
    if (Row *r = m_current ? rows().prior(m_current) : nullptr)
        setCurrent(r);
    else
        m_bof = true;
}

int MemTable::RecNo() const
{
    return (Active() && m_current) ? rows().positionOf(m_current) : -1;
}

void MemTable::MoveTo(int row)
{
    CheckBrowseMode();
    Row *r = rows().at(row);
    if (!r)
        throw TableError(QStringLiteral("Row %1 does not exist").arg(row));
    setCurrent(r);
}

// ---------------------------------------------------------------------------------------------
// Listeners

int MemTable::AddListener(Listener after, Listener before)
{
    const int id = m_nextListener++;
    m_listeners.push_back({id, std::move(after), std::move(before)});
    return id;
}

void MemTable::RemoveListener(int id)
{
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [id](const ListenerEntry &l) { return l.id == id; }),
                      m_listeners.end());
}

void MemTable::notify(Change::Kind kind, int row)
{
    if (m_bulkDepth > 0) {
        m_bulkUnheard = true;
        return;
    }
    if (m_listeners.empty())
        return;
    const auto listeners = m_listeners; // a listener may remove itself
    const Change change{kind, row};
    for (const auto &l : listeners)
        l.after(change);
}

// During a bulk load the first change to the rows is announced as the reset that ends it.
void MemTable::notifyBefore(Change::Kind kind, int row)
{
    if (m_bulkDepth > 0) {
        if (m_bulkAnnounced)
            return;
        m_bulkAnnounced = true;
        kind = Change::Reset;
        row = -1;
    }
    if (m_listeners.empty())
        return;
    const auto listeners = m_listeners;
    const Change change{kind, row};
    for (const auto &l : listeners) {
        if (l.before)
            l.before(change);
    }
}

void MemTable::setCurrent(Row *row, bool eof, bool bof)
{
    m_current = row;
    m_eof = eof || row == nullptr;
    m_bof = bof || row == nullptr;
    if (m_bulkDepth > 0)
        m_bulkUnheard = true;
    else if (!m_listeners.empty()) // finding the position costs a walk up the tree
        notify(Change::CurrentChanged, row ? rows().positionOf(row) : -1);
}
