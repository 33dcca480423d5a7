#pragma once

#include "LocateIndex.h"
#include "RowTree.h"
#include "Value.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

// An in-memory table with typed columns and a current row, driven the way a data-aware
// desktop program drives its datasets: Open/Close, Insert/Edit/Post/Cancel, First/Next/Eof,
// typed access to the current row by column name, and an exact-match Locate.
//
// Rows survive Close; only Clear removes them. A table with sort columns keeps its rows in that
// order at all times: a posted insert or edit moves the row to its place at once. Without sort
// columns, Insert puts the new row at the current position (the current row and all after it
// move one down), so repeated inserts stack newest first.
//
// The rows live in a RowTree (table order); Locate uses a LocateIndex per searched column,
// built on first use and kept up to date afterwards; values are converted as ValueConversion
// says.
class MemTable
{
public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };

    // A column of the current row (or of the pending insert or edit).
    class Field
    {
    public:
        QString AsString() const;
        qint32 AsInteger() const;
        bool AsBoolean() const;
        QDateTime AsDateTime() const;
        QVariant AsVariant() const;
        bool IsNull() const;

        void SetAsString(const QString &text) const;
        void SetAsString(QString &&text) const; // takes the text over, no copy
        void SetAsInteger(qint64 value) const;
        void SetAsBoolean(bool value) const;
        void SetAsDateTime(const QDateTime &value) const;
        void SetAsVariant(const QVariant &value) const;
        void Clear() const;

        const ColumnDef &Def() const;
        QString FieldName() const { return Def().name; }
        int Index() const { return m_col; }

    private:
        friend class MemTable;
        Field(MemTable *table, int col) : m_table(table), m_col(col) {}
        MemTable *m_table;
        int m_col;
    };

    // What changed, for views that follow the table. Row numbers are positions in table order.
    struct Change
    {
        enum Kind
        {
            Reset,          // everything may have changed (open, close, clear, load)
            RowInserted,    // row now at `row`
            RowRemoved,     // row that was at `row`
            RowChanged,     // values of the row at `row`
            CurrentChanged, // current row is now `row` (-1: none)
            StateChanged,   // browse / edit / insert / inactive
        };
        Kind kind;
        int row;
    };
    using Listener = std::function<void(const Change &)>;

    MemTable(QString name, QVector<ColumnDef> columns, QStringList sortColumns = {});
    ~MemTable();
    MemTable(const MemTable &) = delete;
    MemTable &operator=(const MemTable &) = delete;

    const QString &Name() const { return m_name; }
    const QVector<ColumnDef> &Columns() const { return m_columns; }
    int ColumnCount() const { return m_columns.size(); }
    const QStringList &SortColumns() const { return m_sortNames; }

    // Column by name without regard to case: -1 when there is none / the error "Field '%s' not
    // found".
    int FindColumn(const QString &name) const;
    int ColumnIndex(const QString &name) const;

    void Open();
    void Close();
    bool Active() const { return m_state != State::Inactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    State GetState() const { return m_state; }

    // Number of stored rows; 0 while closed.
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }

    // Cancels a pending insert or edit and removes every row; allowed while closed.
    void Clear();

    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Finishes a pending insert or edit: stored when something was written, else cancelled.
    void CheckBrowseMode();

    // Many rows at once (an import): until the matching EndBulkLoad, listeners hear one reset
    // at the end instead of a change per row (and, when they listen before changes, one
    // announcement of it before the first change). The table itself behaves as without a bulk
    // load. Calls nest; BulkLoad pairs them on every way out.
    void BeginBulkLoad();
    void EndBulkLoad();
    class BulkLoad
    {
    public:
        explicit BulkLoad(MemTable &table) : m_table(table) { m_table.BeginBulkLoad(); }
        ~BulkLoad() { m_table.EndBulkLoad(); }
        BulkLoad(const BulkLoad &) = delete;
        BulkLoad &operator=(const BulkLoad &) = delete;

    private:
        MemTable &m_table;
    };
    bool Modified() const { return m_modified; }

    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    // Position of the current row in table order, -1 when there is none.
    int RecNo() const;
    void MoveTo(int row);

    Field FieldByName(const QString &name) { return Field(this, ColumnIndex(name)); }
    Field FieldAt(int col);

    // Exact-match lookup in one column; see the comment in the source for its rules.
    bool Locate(const QString &column, const QVariant &value);

    // The table takes these column definitions, keeping its rows: a column whose name (without
    // regard to case) is among the new ones keeps its values (converted to the new type where it
    // changed, as a write of that value would; null where it cannot be converted; texts cut to a
    // smaller size); a new column is null in every row; columns left out are dropped. Sort
    // columns must stay present and names unique (TableError otherwise, and nothing changes).
    // Listeners hear a reset. A pending insert or edit is cancelled first.
    void SetColumns(QVector<ColumnDef> columns);
    // Adds one column at the end, null in every row; TableError when the name exists already.
    void AddColumn(const ColumnDef &def);

    // Reading stored rows by position, for grids and for saving.
    Value ValueAt(int row, int col) const;
    // Calls `visit(values)` with the values of every stored row in table order (one value per
    // column), without moving the current row: a whole-table read in one pass.
    void ForEachRow(const std::function<void(const std::vector<Value> &)> &visit) const;
    // Replaces every row at once (loading a saved image); rows are taken in the order given
    // and then sorted when the table has sort columns.
    void LoadRows(std::vector<std::vector<Value>> rows);

    // Runs at the start of every Post; an exception from it refuses the row, which stays
    // pending for the caller to cancel or correct.
    void SetBeforePost(std::function<void()> check) { m_beforePost = std::move(check); }

    // `after` hears every change once it is made. `before`, when given, hears Reset,
    // RowInserted and RowRemoved just before the rows change, with the row the change will
    // concern (a view following a model contract needs to know in advance).
    int AddListener(Listener after, Listener before = {});
    void RemoveListener(int id);

    // Display text of a value: booleans as True/False, dates in the system's format.
    static QString DisplayText(const Value &value);
    static QString FormatDateTime(const QDateTime &value);

private:
    void checkActive() const;
    void checkEditing() const;
    const Value &readValue(int col) const;
    Value &editValue(int col);
    void dropEdit();
    void notify(Change::Kind kind, int row);
    void notifyBefore(Change::Kind kind, int row);
    void setCurrent(Row *row, bool eof = false, bool bof = false);
    bool listening() const { return !m_listeners.empty() && m_bulkDepth == 0; }

    // Where a row goes in a sorted table: after every row that sorts equal, so rows of one key
    // keep the order they came in.
    Row *placeFor(const Row &row) const;
    // Makes these rows the tree's, in sort order (rows that sort equal keep their order).
    void assignInOrder(std::vector<std::unique_ptr<Row>> rows) const;
    // The rows in table order. A bulk load into a sorted table keeps its new rows apart
    // (holdUnplaced) and this sorts them into place once, when the load ends or when something asks
    // for the order before that: one sort of the table instead of a walk down the tree per row,
    // which the import benchmarks need.
    RowTree &rows() const;
    int compareSort(const Value *a, const Value *b) const;
    Row *insertRow(std::unique_ptr<Row> row, Row *before);
    Row *holdUnplaced(std::unique_ptr<Row> row);
    std::unique_ptr<Row> removeRow(Row *row);

    LocateIndex &indexFor(int col);
    void indexAdd(Row *row);
    void indexRemove(Row *row);
    void indexUpdate(Row *row, const std::vector<Value> &oldValues);

    QString m_name;
    QVector<ColumnDef> m_columns;
    QStringList m_sortNames;
    std::vector<int> m_sortCols;

    mutable RowTree m_rows; // reached through rows(), which sorts in a bulk load's new rows
    mutable std::vector<std::unique_ptr<Row>> m_unplaced; // a bulk load's rows, not yet in m_rows
    Row *m_current = nullptr;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;

    std::vector<Value> m_buffer;   // pending edit
    std::unique_ptr<Row> m_newRow; // pending insert
    bool m_modified = false;
    Row *m_insertBefore = nullptr;
    bool m_append = false;

    int m_bulkDepth = 0;
    bool m_bulkUnheard = false;   // listeners missed a change during the bulk load
    bool m_bulkAnnounced = false; // listeners heard that a reset is coming

    std::vector<std::unique_ptr<LocateIndex>> m_indexes; // per column, built on first Locate
    std::function<void()> m_beforePost;
    struct ListenerEntry
    {
        int id;
        Listener after;
        Listener before;
    };
    std::vector<ListenerEntry> m_listeners;
    int m_nextListener = 1;
};
