#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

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

// A stored value: empty (null), text, whole number, boolean or date and time.
// An empty text is a text, not null.
using Value = std::variant<std::monostate, QString, qint64, bool, QDateTime>;

inline bool isNull(const Value &v)
{
    return std::holds_alternative<std::monostate>(v);
}

// An in-memory table with typed columns and a current row, driven the way a data-aware
// desktop program drives its datasets: Open/Close, Insert/Edit/Post/Cancel, First/Next/Eof,
// typed access to the current row by column name, and an exact-match Locate.
//
// Rows survive Close; only Clear removes them. A table with sort columns keeps its rows in that
// order at all times: a posted insert or edit moves the row to its place at once. Without sort
// columns, Insert puts the new row at the current position (the current row and all after it
// move one down), so repeated inserts stack newest first.
//
// Rows live in a balanced tree ordered by position, so inserting at a position, finding a
// row's position and reading row i all take logarithmic time. Locate uses a hash index per
// searched column, built on first use and kept up to date afterwards.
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

    // Many rows at once (an import): until the matching EndBulkLoad, rows posted one after the
    // other in order wait and are put in their places together, and listeners hear one reset at
    // the end instead of a change per row. Anything that reads the table's order in between
    // (moving, RecNo, ValueAt, Locate, Edit, Delete) places the waiting rows first, so every
    // answer is the same as without a bulk load. Calls nest; BulkLoad pairs them on every way
    // out.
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
    // Replaces every row at once (loading a saved image); rows are taken in the order given
    // and then sorted when the table has sort columns.
    void LoadRows(std::vector<std::vector<Value>> rows);

    // Runs at the start of every Post; an exception from it refuses the row, which stays
    // pending for the caller to cancel or correct.
    void SetBeforePost(std::function<void()> check) { m_beforePost = std::move(check); }

    int AddListener(Listener listener);
    void RemoveListener(int id);

    // Display text of a value: booleans as True/False, dates in the system's format.
    static QString DisplayText(const Value &value);
    static QString FormatDateTime(const QDateTime &value);

private:
    // A row's values live inside its tree node for up to eight columns.
    using RowValues = QVarLengthArray<Value, 8>;
    struct Node;
    struct NodePool;
    struct Index;

    void checkActive() const;
    void checkEditing() const;
    const Value &readValue(int col) const;
    Value &editValue(int col);
    void writeValue(int col, Value value);
    void dropEdit();
    Value convertForWrite(int col, const QVariant &value) const;
    void notify(Change::Kind kind, int row);
    void setCurrent(Node *node, bool eof = false, bool bof = false);
    bool listening() const { return !m_listeners.empty() && m_bulkDepth == 0; }

    // Rows posted during a bulk load.
    bool deferInsert(Node *n);
    Node *firstAfter(const Node *n) const;
    void placePending() const;
    void placePendingRows();
    void sortRows(std::vector<Node *> &rows) const;

    // A tree built from rows given one by one in order (or, leftward, in reverse order), each
    // hung in where its priority puts it while it is still fresh in memory.
    struct TreeBuilder
    {
        std::vector<Node *> edge; // the growing edge, top of the tree first
        int count = 0;
        Node *last = nullptr;
        bool leftward = false;

        void add(Node *n);
        Node *finish(); // the tree's root; the builder is empty again
    };

    // Tree by position.
    static int sizeOf(const Node *n);
    static void update(Node *n);
    static std::pair<Node *, Node *> split(Node *t, int k);
    static Node *merge(Node *a, Node *b);
    Node *nodeAt(int row) const;
    static int positionOf(const Node *n);
    static Node *successor(Node *n);
    static Node *predecessor(Node *n);
    void attach(Node *n, Node *parent, bool asLeft);
    void rotateUp(Node *n);
    void insertBefore(Node *n, Node *before); // before == nullptr: at the end
    void insertSorted(Node *n);
    void removeNode(Node *n);
    void internSortText(Value *values);
    int compareSort(const Value *a, const Value *b) const;
    bool sortKeyChanged(const Value *a, const Value *b) const;

    // Locate indexes.
    Index &indexFor(int col);
    void indexAdd(Node *n);
    void indexRemove(Node *n);
    void indexUpdate(Node *n, const RowValues &oldValues);

    QString m_name;
    QVector<ColumnDef> m_columns;
    QStringList m_sortNames;
    std::vector<int> m_sortCols;
    struct TextHash
    {
        size_t operator()(const QString &text) const noexcept;
    };
    std::unordered_set<QString, TextHash> m_sortTexts; // one shared copy of each leading sort text
    QString m_lastSortText;

    std::unique_ptr<NodePool> m_pool;
    Node *m_root = nullptr;
    Node *m_finger = nullptr;       // row inserted last into a sorted table
    quint64 m_structureVersion = 0; // changes whenever rows are added, removed or moved
    struct ReadCache
    {
        int row = -1;
        Node *node = nullptr;
        quint64 version = 0;
    };
    mutable ReadCache m_readCache;
    Node *m_current = nullptr;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;

    RowValues m_buffer;       // pending edit
    Node *m_newRow = nullptr; // pending insert, written in place
    bool m_modified = false;
    Node *m_insertBefore = nullptr;
    bool m_append = false;

    int m_bulkDepth = 0;
    bool m_bulkUnheard = false; // listeners missed a change during the bulk load
    // Rows posted, not yet in the tree. They go in together, before m_pendingBefore or, with
    // m_pendingAtEnd, after the last row. In a table without sort columns each inserted row
    // goes before the one inserted before it (appended ones one after the other); in a sorted
    // table they are a stretch of rows in order that all belong before m_pendingBefore.
    TreeBuilder m_pending;
    Node *m_pendingBefore = nullptr;
    bool m_pendingAtEnd = false;

    std::vector<std::unique_ptr<Index>> m_indexes; // per column, built on first Locate
    std::function<void()> m_beforePost;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextListener = 1;
};
