#include "MemTable.h"

#include "Cp1252.h"
#include "TextRules.h"

#include <QHash>
#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

// A row: its place in the tree, with its values right behind it in the same block of memory.
struct MemTable::Node
{
    Node *l = nullptr;
    Node *r = nullptr;
    Node *p = nullptr;
    quint32 pri = 0;
    int size = 1;

    Value *values() { return reinterpret_cast<Value *>(this + 1); }
    const Value *values() const { return reinterpret_cast<const Value *>(this + 1); }
};

namespace {
quint32 nextPriority();
}

// Rows come from a pool of chunks, each row one block of exactly the table's width: one import
// adds tens of thousands of rows, and a heap allocation per row, or room for columns the table
// does not have, would cost more than the row's place in the tree.
struct MemTable::NodePool
{
    static constexpr int ChunkRows = 256;
    static_assert(sizeof(Node) % alignof(Value) == 0, "values follow the node directly");

    explicit NodePool(int columns)
        : columns(columns), stride(sizeof(Node) + size_t(columns) * sizeof(Value))
    {
    }
    ~NodePool() { reset(); }
    NodePool(const NodePool &) = delete;
    NodePool &operator=(const NodePool &) = delete;

    int columns;
    size_t stride;
    std::vector<std::unique_ptr<std::byte[]>> chunks;
    Node *freeList = nullptr;
    int used = ChunkRows; // rows handed out from the newest chunk

    Node *slot(size_t chunk, int row) const
    {
        return reinterpret_cast<Node *>(chunks[chunk].get() + stride * size_t(row));
    }
    Node *take()
    {
        Node *n;
        if (freeList) {
            n = freeList; // its values were emptied when it was given back
            freeList = n->l;
        } else {
            if (used == ChunkRows) {
                chunks.emplace_back(new std::byte[stride * ChunkRows]);
                used = 0;
            }
            n = new (slot(chunks.size() - 1, used++)) Node;
            Value *v = n->values();
            for (int i = 0; i < columns; ++i)
                new (&v[i]) Value();
        }
        n->l = n->r = n->p = nullptr;
        n->size = 1;
        n->pri = nextPriority();
        return n;
    }
    void give(Node *n)
    {
        Value *v = n->values();
        for (int i = 0; i < columns; ++i)
            v[i] = Value();
        n->l = freeList;
        freeList = n;
    }
    void reset()
    {
        for (size_t c = 0; c < chunks.size(); ++c) {
            const int rows = c + 1 == chunks.size() ? used : ChunkRows;
            for (int r = 0; r < rows; ++r) {
                Value *v = slot(c, r)->values();
                for (int i = 0; i < columns; ++i)
                    v[i].~Value();
            }
        }
        chunks.clear();
        freeList = nullptr;
        used = ChunkRows;
    }
    // Moves a row's values in; `from` keeps its size (its values are left empty-moved).
    void moveIn(Node *n, RowValues &from) const
    {
        Value *v = n->values();
        for (int i = 0; i < columns; ++i)
            v[i] = std::move(from[i]);
    }
};

namespace {

const Value kNull;

quint32 nextPriority()
{
    // xorshift: the tree only needs priorities that look random, not good randomness.
    static quint32 state = 2463534242u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

QString closedMessage()
{
    return QStringLiteral("Cannot perform this operation on a closed dataset");
}

bool parseBool(const QString &text, bool *out)
{
    const QString t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1") {
        *out = true;
        return true;
    }
    if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"0") {
        *out = false;
        return true;
    }
    return false;
}

QString dateTimeFormat()
{
    const QLocale loc = QLocale::system();
    QString time = loc.timeFormat(QLocale::LongFormat);
    // The long time format carries a time-zone name; a scan time is local and needs none.
    time.remove(QLatin1Char('t'));
    return loc.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + time.trimmed();
}

bool parseDateTime(const QString &text, QDateTime *out)
{
    QDateTime dt = QLocale::system().toDateTime(text.trimmed(), dateTimeFormat());
    if (!dt.isValid())
        dt = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!dt.isValid())
        return false;
    *out = dt;
    return true;
}

int compareValues(const Value &a, const Value &b)
{
    // Empty values sort first; text by code point with regard to case.
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (a.index() != b.index())
        return a.index() < b.index() ? -1 : 1;
    if (const auto *s = std::get_if<QString>(&a)) {
        const QString &t = std::get<QString>(b);
        if (s->constData() == t.constData() && s->size() == t.size())
            return 0; // one shared text: sort keys are shared between rows (see internSortText)
        // Code-unit order is code-point order here: every character of the code page is in
        // the basic plane.
        const QChar *x = s->constData(), *y = t.constData();
        const qsizetype n = std::min(s->size(), t.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (x[i] != y[i])
                return x[i].unicode() < y[i].unicode() ? -1 : 1;
        }
        return s->size() == t.size() ? 0 : (s->size() < t.size() ? -1 : 1);
    }
    if (const auto *i = std::get_if<qint64>(&a)) {
        const qint64 j = std::get<qint64>(b);
        return *i < j ? -1 : (*i > j ? 1 : 0);
    }
    if (const auto *x = std::get_if<bool>(&a)) {
        const bool y = std::get<bool>(b);
        return *x == y ? 0 : (*x ? 1 : -1);
    }
    const QDateTime &x = std::get<QDateTime>(a), &y = std::get<QDateTime>(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

// The hash key of a value in a Locate index: its kind, and its number or its text. Text is
// shared with the stored value, not copied.
struct IndexKey
{
    int kind = 0; // the Value alternative
    int length = 0;
    qint64 number = 0;
    // Codes and numbers are short: they are kept in the key itself, so a lookup reads one
    // place in memory instead of following a pointer to the text.
    static constexpr int Inline = 12;
    char16_t small[Inline] = {};
    QString text; // longer texts only

    const QChar *chars() const
    {
        return length <= Inline ? reinterpret_cast<const QChar *>(small) : text.constData();
    }
    bool operator==(const IndexKey &o) const
    {
        return kind == o.kind && number == o.number && length == o.length &&
               std::memcmp(chars(), o.chars(), size_t(length) * sizeof(QChar)) == 0;
    }
};

// Keys are short codes and names; a plain multiplicative hash is plenty and far cheaper than
// the library's keyed string hash.
size_t qHash(const IndexKey &k, size_t seed = 0) noexcept
{
    if (k.kind == 1)
        return HashText(QStringView(k.chars(), k.length)) ^ seed;
    const quint64 h = (quint64(k.number) ^ (quint64(k.kind) << 56) ^ seed) * 0x9E3779B97F4A7C15ull;
    return size_t(h ^ (h >> 29));
}

IndexKey keyOf(const Value &v)
{
    IndexKey k;
    k.kind = int(v.index());
    switch (v.index()) {
    case 1: {
        const QString &text = std::get<QString>(v);
        k.length = int(text.size());
        if (k.length <= IndexKey::Inline)
            std::memcpy(k.small, text.constData(), size_t(k.length) * sizeof(QChar));
        else
            k.text = text;
        break;
    }
    case 2:
        k.number = std::get<qint64>(v);
        break;
    case 3:
        k.number = std::get<bool>(v) ? 1 : 0;
        break;
    case 4:
        k.number = std::get<QDateTime>(v).toMSecsSinceEpoch();
        break;
    default:
        break;
    }
    return k;
}

bool isIntegerType(ColumnType t)
{
    return t == ColumnType::Int16 || t == ColumnType::Int32 || t == ColumnType::UInt16;
}

void rangeOf(ColumnType t, qint64 *lo, qint64 *hi)
{
    switch (t) {
    case ColumnType::Int16:
        *lo = -32768;
        *hi = 32767;
        break;
    case ColumnType::UInt16:
        *lo = 0;
        *hi = 65535;
        break;
    default:
        *lo = INT_MIN;
        *hi = INT_MAX;
        break;
    }
}

bool isNumericVariant(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

// The lookup index of one column: an open-addressing table of 32-byte cells, each holding a
// value (short Latin-1 text in the cell itself) and the row or rows that hold it. A lookup
// reads one cell, rarely the next few; small cells keep a large table's cells close together
// in memory, so a large table costs little more than a small one.
struct MemTable::Index
{
    struct Group
    {
        std::vector<Node *> nodes; // more than one row with this value
    };
    struct Cell
    {
        quint32 hash = 0;
        quint8 kind = 0xFF; // the Value alternative; 0xFF: the cell is empty
        quint8 heap = 0;    // 1: the text lives in `big`
        quint16 length = 0;
        quintptr rows = 0; // Node * for one row, Group * | 1 for several
        union {
            char latin1[16];
            qint64 number;
            QString *big;
        } key = {};

        bool empty() const { return kind == 0xFF; }
        Node *single() const { return (rows & 1) ? nullptr : reinterpret_cast<Node *>(rows); }
        Group *group() const
        {
            return (rows & 1) ? reinterpret_cast<Group *>(rows & ~quintptr(1)) : nullptr;
        }
        bool matches(const IndexKey &k, quint32 h) const
        {
            if (hash != h || kind != k.kind || length != k.length)
                return false;
            if (kind != 1)
                return key.number == k.number;
            const QChar *c = k.chars();
            if (heap)
                return std::memcmp(key.big->constData(), c, size_t(length) * sizeof(QChar)) == 0;
            for (int i = 0; i < length; ++i) {
                if (c[i].unicode() != static_cast<unsigned char>(key.latin1[i]))
                    return false;
            }
            return true;
        }
        void release()
        {
            if (kind == 1 && heap)
                delete key.big;
            delete group();
            *this = Cell();
        }
    };

    static_assert(sizeof(Cell) == 32, "two cells to a cache line");
    std::vector<Cell> cells = std::vector<Cell>(16);
    size_t used = 0;

    Index() = default;
    Index(const Index &) = delete;
    Index &operator=(const Index &) = delete;
    ~Index() { clear(); }

    size_t mask() const { return cells.size() - 1; }
    static quint32 hashOf(const IndexKey &key) { return quint32(qHash(key)); }

    // The cell holding `key`, or the empty cell where it would go.
    size_t probe(const IndexKey &key, quint32 hash) const
    {
        size_t i = hash & mask();
        while (!cells[i].empty() && !cells[i].matches(key, hash))
            i = (i + 1) & mask();
        return i;
    }
    const Cell *find(const IndexKey &key) const
    {
        const Cell &c = cells[probe(key, hashOf(key))];
        return c.empty() ? nullptr : &c;
    }
    void grow()
    {
        std::vector<Cell> old(cells.size() * 2);
        old.swap(cells);
        for (const Cell &c : old) {
            if (c.empty())
                continue;
            size_t i = c.hash & mask();
            while (!cells[i].empty())
                i = (i + 1) & mask();
            cells[i] = c; // the cell's pointers move with it
        }
    }
    void add(const IndexKey &key, Node *n)
    {
        const quint32 hash = hashOf(key);
        size_t i = probe(key, hash);
        if (!cells[i].empty()) {
            Cell &c = cells[i];
            Group *g = c.group();
            if (!g) {
                g = new Group;
                g->nodes.push_back(c.single());
                c.rows = reinterpret_cast<quintptr>(g) | 1;
            }
            g->nodes.push_back(n);
            return;
        }
        if ((used + 1) * 2 > cells.size()) {
            grow();
            i = probe(key, hash);
        }
        Cell &c = cells[i];
        c.hash = hash;
        c.kind = quint8(key.kind);
        c.length = quint16(key.length);
        if (key.kind == 1) {
            const QChar *chars = key.chars();
            bool latin1 = key.length <= int(sizeof c.key.latin1);
            for (int k = 0; latin1 && k < key.length; ++k)
                latin1 = chars[k].unicode() < 0x100;
            if (latin1) {
                for (int k = 0; k < key.length; ++k)
                    c.key.latin1[k] = char(chars[k].unicode());
            } else {
                c.heap = 1;
                c.key.big = new QString(chars, key.length);
            }
        } else {
            c.key.number = key.number;
        }
        c.rows = reinterpret_cast<quintptr>(n);
        ++used;
    }
    void remove(const IndexKey &key, Node *n)
    {
        const size_t i = probe(key, hashOf(key));
        Cell &c = cells[i];
        if (c.empty())
            return;
        if (Group *g = c.group()) {
            auto &nodes = g->nodes;
            nodes.erase(std::remove(nodes.begin(), nodes.end(), n), nodes.end());
            if (nodes.size() == 1) {
                c.rows = reinterpret_cast<quintptr>(nodes.front());
                delete g;
            }
            return;
        }
        if (c.single() == n)
            eraseCell(i);
    }
    // Empties a cell and shifts back the cells after it that belong before the gap.
    void eraseCell(size_t i)
    {
        cells[i].release();
        size_t j = i;
        for (;;) {
            j = (j + 1) & mask();
            if (cells[j].empty())
                break;
            const size_t home = cells[j].hash & mask();
            const bool movable = (j > i) ? (home <= i || home > j) : (home <= i && home > j);
            if (movable) {
                cells[i] = cells[j];
                cells[j] = Cell();
                i = j;
            }
        }
        --used;
    }
    void clear()
    {
        for (Cell &c : cells) {
            if (!c.empty())
                c.release();
        }
        cells = std::vector<Cell>(16);
        used = 0;
    }
};

// ---------------------------------------------------------------------------------------------
// Construction

MemTable::MemTable(QString name, QVector<ColumnDef> columns, QStringList sortColumns)
    : m_name(std::move(name)), m_columns(std::move(columns)), m_sortNames(std::move(sortColumns)),
      m_pool(std::make_unique<NodePool>(int(m_columns.size())))
{
    for (const QString &s : m_sortNames)
        m_sortCols.push_back(ColumnIndex(s));
    m_indexes.resize(m_columns.size());
}

MemTable::~MemTable() = default;

int MemTable::FindColumn(const QString &name) const
{
    // Callers mostly spell the name as declared: try that before folding case.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name == name)
            return i;
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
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
        l.second(change);
}

void MemTable::setCurrent(Node *node, bool eof, bool bof)
{
    m_current = node;
    m_eof = eof || node == nullptr;
    m_bof = bof || node == nullptr;
    if (m_bulkDepth > 0)
        m_bulkUnheard = true;
    else if (!m_listeners.empty()) // finding the position costs a walk up the tree
        notify(Change::CurrentChanged, node ? positionOf(node) : -1);
}

void MemTable::Open()
{
    if (Active())
        return;
    m_state = State::Browse;
    placePending();
    notify(Change::Reset, -1);
    setCurrent(nodeAt(0), false, true);
}

void MemTable::Close()
{
    if (!Active())
        return;
    dropEdit();
    m_modified = false;
    m_state = State::Inactive;
    notify(Change::Reset, -1);
    notify(Change::StateChanged, -1);
}

int MemTable::RecordCount() const
{
    return Active() ? sizeOf(m_root) + m_pending.count : 0;
}

void MemTable::Clear()
{
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    m_buffer.clear();
    m_newRow = nullptr; // freed with all the others below
    m_modified = false;
    // No pointer into the freed rows may be left when listeners hear of the change.
    ++m_structureVersion;
    m_root = nullptr;
    m_finger = nullptr;
    m_pending = TreeBuilder();
    m_pendingBefore = nullptr;
    m_current = m_insertBefore = nullptr;
    m_eof = m_bof = true;
    m_pool->reset();
    for (auto &ix : m_indexes) {
        if (ix)
            ix->clear();
    }
    m_sortTexts.clear();
    m_lastSortText.clear();
    notify(Change::Reset, -1);
    setCurrent(nullptr);
}

void MemTable::Insert()
{
    checkActive();
    CheckBrowseMode();
    // The new row is written in place; Cancel gives it back.
    m_newRow = m_pool->take();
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
    placePending();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (!m_current) { // editing an empty table starts a new row, as data-aware forms expect
        Insert();
        return;
    }
    m_buffer.clear();
    m_buffer.append(m_current->values(), m_columns.size());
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
        Node *node = m_newRow;
        m_newRow = nullptr;
        internSortText(node->values());
        if (deferInsert(node)) {
            m_pending.add(node);
        } else {
            placePending();
            if (!m_sortCols.empty())
                insertSorted(node);
            else if (m_append || !m_insertBefore)
                insertBefore(node, m_append ? nullptr : nodeAt(0));
            else
                insertBefore(node, m_insertBefore);
        }
        indexAdd(node);
        m_modified = false;
        m_state = State::Browse;
        if (listening()) {
            notify(Change::RowInserted, positionOf(node));
            notify(Change::StateChanged, -1);
        }
        setCurrent(node);
    } else if (m_state == State::Edit) {
        Node *node = m_current;
        RowValues old;
        for (int i = 0; i < m_columns.size(); ++i)
            old.append(std::move(node->values()[i]));
        m_pool->moveIn(node, m_buffer);
        internSortText(node->values());
        m_buffer.clear();
        m_modified = false;
        m_state = State::Browse;
        if (!m_sortCols.empty() && sortKeyChanged(old.constData(), node->values())) {
            const int oldPos = positionOf(node);
            removeNode(node);
            notify(Change::RowRemoved, oldPos);
            insertSorted(node);
            notify(Change::RowInserted, m_listeners.empty() ? -1 : positionOf(node));
        } else {
            notify(Change::RowChanged, positionOf(node));
        }
        indexUpdate(node, old);
        notify(Change::StateChanged, -1);
        setCurrent(node);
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
    placePending();
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (!m_current)
        throw TableError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    Node *node = m_current;
    Node *next = successor(node);
    if (!next)
        next = predecessor(node);
    const int pos = positionOf(node);
    indexRemove(node);
    removeNode(node);
    m_current = next;
    m_pool->give(node);
    notify(Change::RowRemoved, pos);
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
    placePending();
    if (!m_bulkUnheard)
        return;
    m_bulkUnheard = false;
    notify(Change::Reset, -1);
    notify(Change::StateChanged, -1);
    setCurrent(m_current, m_eof, m_bof);
}

// Whether a posted insert may wait for the end of the bulk load: when it belongs right after
// the rows waiting already. Otherwise those are placed, and the row starts a new stretch.
bool MemTable::deferInsert(Node *n)
{
    if (m_bulkDepth == 0)
        return false;
    if (!m_sortCols.empty()) {
        if (m_pending.count > 0 && compareSort(n->values(), m_pending.last->values()) >= 0 &&
            (!m_pendingBefore || compareSort(n->values(), m_pendingBefore->values()) < 0))
            return true;
        placePending();
        m_pendingBefore = firstAfter(n); // after every row that sorts equal
        m_pendingAtEnd = m_pendingBefore == nullptr;
        m_pending.leftward = false;
        return true;
    }
    if (m_pending.count > 0) { // leftward: inserted, newest first; else appended
        if (m_append)
            return !m_pending.leftward;
        return m_pending.leftward && m_insertBefore == m_pending.last;
    }
    m_pendingAtEnd = m_append || (!m_insertBefore && !m_root);
    m_pending.leftward = !m_append;
    m_pendingBefore = m_append ? nullptr : (m_insertBefore ? m_insertBefore : nodeAt(0));
    return true;
}

// The first row that sorts after n, nullptr when there is none.
MemTable::Node *MemTable::firstAfter(const Node *n) const
{
    Node *found = nullptr;
    for (Node *c = m_root; c;) {
        if (compareSort(n->values(), c->values()) < 0) {
            found = c;
            c = c->l;
        } else {
            c = c->r;
        }
    }
    return found;
}

// Placing the waiting rows changes no row and no order anybody has seen, so readers that only
// look at the table may do it.
void MemTable::placePending() const
{
    if (m_pending.count > 0)
        const_cast<MemTable *>(this)->placePendingRows();
}

void MemTable::placePendingRows()
{
    Node *before = m_pendingAtEnd ? nullptr : m_pendingBefore;
    m_pendingBefore = nullptr;
    if (m_pending.count == 1) {
        insertBefore(m_pending.finish(), before); // one row: hung in as a leaf
        return;
    }
    ++m_structureVersion;
    const int at = before ? positionOf(before) : sizeOf(m_root);
    auto [left, right] = split(m_root, at);
    m_root = merge(merge(left, m_pending.finish()), right);
    if (m_root)
        m_root->p = nullptr;
}

// A stable sort that makes use of the long sorted stretches rows mostly come in (a saved
// table, one race after another): the stretches are merged two by two.
void MemTable::sortRows(std::vector<Node *> &rows) const
{
    std::vector<size_t> runs{0};
    for (size_t i = 1; i < rows.size(); ++i) {
        if (compareSort(rows[i]->values(), rows[i - 1]->values()) < 0)
            runs.push_back(i);
    }
    runs.push_back(rows.size());
    std::vector<Node *> out(rows.size());
    while (runs.size() > 2) {
        std::vector<size_t> merged{0};
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            const size_t mid = runs[r + 1];
            const size_t hi = r + 2 < runs.size() ? runs[r + 2] : mid;
            size_t a = runs[r], b = mid, o = runs[r];
            while (a < mid && b < hi)
                out[o++] =
                    compareSort(rows[b]->values(), rows[a]->values()) < 0 ? rows[b++] : rows[a++];
            while (a < mid)
                out[o++] = rows[a++];
            while (b < hi)
                out[o++] = rows[b++];
            merged.push_back(hi);
        }
        rows.swap(out);
        runs.swap(merged);
    }
}

// Each row hangs where its priority puts it, below the rows of the edge with a higher one; the
// rows it passes leave the edge with their whole subtree below them, so their size is known.
void MemTable::TreeBuilder::add(Node *n)
{
    Node *below = nullptr;
    while (!edge.empty() && edge.back()->pri < n->pri) {
        below = edge.back();
        edge.pop_back();
        below->size = 1 + sizeOf(below->l) + sizeOf(below->r);
    }
    n->l = n->r = nullptr;
    (leftward ? n->r : n->l) = below; // the rows given before it
    if (below)
        below->p = n;
    n->p = edge.empty() ? nullptr : edge.back();
    if (n->p)
        (leftward ? n->p->l : n->p->r) = n;
    edge.push_back(n);
    ++count;
    last = n;
}

MemTable::Node *MemTable::TreeBuilder::finish()
{
    Node *root = nullptr;
    while (!edge.empty()) {
        root = edge.back();
        root->size = 1 + sizeOf(root->l) + sizeOf(root->r);
        edge.pop_back();
    }
    count = 0;
    last = nullptr;
    return root;
}

// ---------------------------------------------------------------------------------------------
// Moving

void MemTable::First()
{
    CheckBrowseMode();
    placePending();
    setCurrent(nodeAt(0), false, true);
}

void MemTable::Last()
{
    CheckBrowseMode();
    placePending();
    setCurrent(nodeAt(sizeOf(m_root) - 1), true, false);
}

void MemTable::Next()
{
    CheckBrowseMode();
    placePending();
    if (!m_current) {
        m_eof = true;
        return;
    }
    if (Node *s = successor(m_current)) {
        setCurrent(s);
    } else {
        m_eof = true;
    }
}

void MemTable::Prior()
{
    CheckBrowseMode();
    placePending();
    if (!m_current) {
        m_bof = true;
        return;
    }
    if (Node *s = predecessor(m_current)) {
        setCurrent(s);
    } else {
        m_bof = true;
    }
}

int MemTable::RecNo() const
{
    placePending();
    return (Active() && m_current) ? positionOf(m_current) : -1;
}

void MemTable::MoveTo(int row)
{
    CheckBrowseMode();
    placePending();
    if (row < 0 || row >= sizeOf(m_root))
        throw TableError(QStringLiteral("Row %1 does not exist").arg(row));
    setCurrent(nodeAt(row));
}

// ---------------------------------------------------------------------------------------------
// Values

const Value &MemTable::readValue(int col) const
{
    checkActive();
    if (m_state == State::Insert)
        return m_newRow->values()[col];
    if (m_state == State::Edit)
        return m_buffer[col];
    return m_current ? m_current->values()[col] : kNull;
}

Value &MemTable::editValue(int col)
{
    checkEditing();
    m_modified = true;
    return m_state == State::Insert ? m_newRow->values()[col] : m_buffer[col];
}

void MemTable::writeValue(int col, Value value)
{
    editValue(col) = std::move(value);
}

// Ends a pending insert or edit without storing it.
void MemTable::dropEdit()
{
    m_buffer.clear();
    if (m_newRow) {
        m_pool->give(m_newRow);
        m_newRow = nullptr;
    }
}

Value MemTable::convertForWrite(int col, const QVariant &value) const
{
    const ColumnDef &def = m_columns[col];
    if (!value.isValid() || value.isNull())
        return Value();
    const int typeId = value.metaType().id();
    switch (def.type) {
    case ColumnType::Text: {
        QString text;
        if (typeId == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (typeId == QMetaType::QDateTime)
            text = FormatDateTime(value.toDateTime());
        else
            text = value.toString();
        text = Cp1252::restrict(text);
        if (def.size > 0 && text.size() > def.size)
            text.truncate(def.size);
        return text;
    }
    case ColumnType::Int16:
    case ColumnType::Int32:
    case ColumnType::UInt16: {
        qint64 v = 0;
        if (typeId == QMetaType::Bool) {
            v = value.toBool() ? 1 : 0;
        } else if (isNumericVariant(value)) {
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (!ok || d < -9.2e18 || d > 9.2e18)
                throw TableError(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                                     .arg(value.toString(), def.name));
            v = (typeId == QMetaType::Double || typeId == QMetaType::Float) ? qRound64(d)
                                                                            : value.toLongLong();
        } else {
            const QString text = value.toString();
            if (text.isEmpty())
                return Value();
            if (!ParseWholeNumber(text, &v))
                throw TableError(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                                     .arg(text, def.name));
        }
        qint64 lo, hi;
        rangeOf(def.type, &lo, &hi);
        if (v < lo || v > hi)
            throw TableError(
                QStringLiteral(
                    "%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                    .arg(v)
                    .arg(def.name)
                    .arg(lo)
                    .arg(hi));
        return v;
    }
    case ColumnType::Boolean: {
        if (typeId == QMetaType::Bool)
            return value.toBool();
        if (isNumericVariant(value))
            return value.toLongLong() != 0;
        const QString text = value.toString();
        if (text.isEmpty())
            return Value();
        bool b = false;
        if (!parseBool(text, &b))
            throw TableError(QStringLiteral("'%1' is not a valid boolean value for field '%2'")
                                 .arg(text, def.name));
        return b;
    }
    case ColumnType::DateTime: {
        if (typeId == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            return dt.isValid() ? Value(dt) : Value();
        }
        const QString text = value.toString();
        if (text.isEmpty())
            return Value();
        QDateTime dt;
        if (!parseDateTime(text, &dt))
            throw TableError(QStringLiteral("'%1' is not a valid date and time for field '%2'")
                                 .arg(text, def.name));
        return dt;
    }
    }
    return Value();
}

Value MemTable::ValueAt(int row, int col) const
{
    placePending();
    // Grids and importers read row after row: the next row is one step from the last one read.
    Node *n = nullptr;
    if (m_readCache.node && m_readCache.version == m_structureVersion) {
        if (row == m_readCache.row)
            n = m_readCache.node;
        else if (row == m_readCache.row + 1)
            n = successor(m_readCache.node);
    }
    if (!n)
        n = nodeAt(row);
    m_readCache = {row, n, m_structureVersion};
    if (!n || col < 0 || col >= m_columns.size())
        return Value();
    return n->values()[col];
}

void MemTable::LoadRows(std::vector<std::vector<Value>> rows)
{
    Clear();
    std::vector<RowValues> loaded(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].resize(m_columns.size());
        for (Value &v : rows[i])
            loaded[i].append(std::move(v));
    }
    rows.clear();
    std::vector<Node *> nodes;
    nodes.reserve(loaded.size());
    for (auto &r : loaded) {
        Node *node = m_pool->take();
        m_pool->moveIn(node, r);
        internSortText(node->values());
        nodes.push_back(node);
    }
    loaded.clear();
    if (!m_sortCols.empty())
        sortRows(nodes);
    TreeBuilder tree;
    for (Node *n : nodes)
        tree.add(n);
    m_root = tree.finish();
    for (auto &ix : m_indexes)
        ix.reset();
    ++m_structureVersion;
    notify(Change::Reset, -1);
    setCurrent(Active() ? nodeAt(0) : nullptr, false, true);
}

namespace {

QVariant variantOf(const Value &v)
{
    switch (v.index()) {
    case 0:
        return QVariant();
    case 1:
        return std::get<QString>(v);
    case 2:
        return std::get<qint64>(v);
    case 3:
        return std::get<bool>(v);
    default:
        return std::get<QDateTime>(v);
    }
}

int findIn(const QVector<ColumnDef> &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

void MemTable::SetColumns(QVector<ColumnDef> columns)
{
    // Everything that can refuse the change is checked before anything changes.
    for (int i = 0; i < columns.size(); ++i) {
        if (findIn(columns, columns[i].name) != i)
            throw TableError(QStringLiteral("Duplicate field name '%1'").arg(columns[i].name));
    }
    std::vector<int> sortCols;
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
    placePending();

    // Where each new column takes its values from, and whether they need converting.
    std::vector<int> from(columns.size(), -1);
    std::vector<bool> convert(columns.size(), false);
    for (int i = 0; i < columns.size(); ++i) {
        from[i] = FindColumn(columns[i].name);
        if (from[i] >= 0) {
            const ColumnDef &old = m_columns[from[i]];
            convert[i] = old.type != columns[i].type ||
                         (columns[i].type == ColumnType::Text && columns[i].size > 0 &&
                          (old.size == 0 || old.size > columns[i].size));
        }
    }

    m_columns = std::move(columns);
    const int width = int(m_columns.size());
    auto pool = std::make_unique<NodePool>(width);
    std::vector<Node *> nodes;
    nodes.reserve(size_t(sizeOf(m_root)));
    Node *current = nullptr;
    for (Node *n = nodeAt(0); n; n = successor(n)) {
        Node *node = pool->take();
        for (int i = 0; i < width; ++i) {
            if (from[i] < 0)
                continue;
            Value &old = n->values()[from[i]];
            if (!convert[i] || isNull(old)) {
                node->values()[i] = std::move(old);
                continue;
            }
            try {
                node->values()[i] = convertForWrite(i, variantOf(old));
            } catch (const TableError &) {
                // no value of the new type: the row keeps an empty one
            }
        }
        if (n == m_current)
            current = node;
        nodes.push_back(node);
    }

    m_sortCols = std::move(sortCols);
    m_sortTexts.clear();
    m_lastSortText.clear();
    for (Node *n : nodes)
        internSortText(n->values());
    if (!m_sortCols.empty())
        sortRows(nodes); // a changed type may change the order
    TreeBuilder tree;
    for (Node *n : nodes)
        tree.add(n);
    ++m_structureVersion;
    m_root = tree.finish();
    m_finger = nullptr;
    m_insertBefore = m_pendingBefore = nullptr;
    m_pool = std::move(pool);
    m_indexes.clear();
    m_indexes.resize(m_columns.size());
    notify(Change::Reset, -1);
    if (Active())
        setCurrent(current ? current : nodeAt(0), false, current == nullptr);
    else
        m_current = nullptr;
}

void MemTable::AddColumn(const ColumnDef &def)
{
    if (FindColumn(def.name) >= 0)
        throw TableError(QStringLiteral("Duplicate field name '%1'").arg(def.name));
    QVector<ColumnDef> columns = m_columns;
    columns.push_back(def);
    SetColumns(std::move(columns));
}

QString MemTable::FormatDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    return QLocale::system().toString(value, dateTimeFormat());
}

QString MemTable::DisplayText(const Value &value)
{
    switch (value.index()) {
    case 0:
        return QString();
    case 1:
        return std::get<QString>(value);
    case 2:
        return QString::number(std::get<qint64>(value));
    case 3:
        return std::get<bool>(value) ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return FormatDateTime(std::get<QDateTime>(value));
    }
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
    return DisplayText(m_table->readValue(m_col));
}

qint32 MemTable::Field::AsInteger() const
{
    const Value &v = m_table->readValue(m_col);
    switch (v.index()) {
    case 0:
        return 0;
    case 1: {
        qint64 n = 0;
        const QString &text = std::get<QString>(v);
        if (text.isEmpty())
            return 0;
        if (!ParseWholeNumber(text, &n) || n < INT_MIN || n > INT_MAX)
            throw TableError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return qint32(n);
    }
    case 2:
        return qint32(std::get<qint64>(v));
    case 3:
        return std::get<bool>(v) ? 1 : 0;
    default:
        throw TableError(QStringLiteral("Invalid type conversion for field '%1'").arg(FieldName()));
    }
}

bool MemTable::Field::AsBoolean() const
{
    const Value &v = m_table->readValue(m_col);
    switch (v.index()) {
    case 0:
        return false;
    case 1: {
        bool b = false;
        const QString &text = std::get<QString>(v);
        if (text.isEmpty())
            return false;
        if (!parseBool(text, &b))
            throw TableError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
        return b;
    }
    case 2:
        return std::get<qint64>(v) != 0;
    case 3:
        return std::get<bool>(v);
    default:
        throw TableError(QStringLiteral("Invalid type conversion for field '%1'").arg(FieldName()));
    }
}

QDateTime MemTable::Field::AsDateTime() const
{
    const Value &v = m_table->readValue(m_col);
    if (isNull(v))
        return QDateTime();
    if (const auto *dt = std::get_if<QDateTime>(&v))
        return *dt;
    if (const auto *s = std::get_if<QString>(&v)) {
        QDateTime dt;
        if (s->isEmpty())
            return QDateTime();
        if (parseDateTime(*s, &dt))
            return dt;
        throw TableError(QStringLiteral("'%1' is not a valid date and time").arg(*s));
    }
    throw TableError(QStringLiteral("Invalid type conversion for field '%1'").arg(FieldName()));
}

QVariant MemTable::Field::AsVariant() const
{
    const Value &v = m_table->readValue(m_col);
    switch (v.index()) {
    case 0:
        return QVariant();
    case 1:
        return std::get<QString>(v);
    case 2:
        return std::get<qint64>(v);
    case 3:
        return std::get<bool>(v);
    default:
        return std::get<QDateTime>(v);
    }
}

void MemTable::Field::SetAsVariant(const QVariant &value) const
{
    m_table->checkEditing();
    m_table->writeValue(m_col, m_table->convertForWrite(m_col, value));
}

void MemTable::Field::SetAsString(const QString &text) const
{
    // Text into a text column is the common case of every import: skip the general conversion.
    const ColumnDef &def = Def();
    if (def.type != ColumnType::Text) {
        SetAsVariant(QVariant(text));
        return;
    }
    QString value = Cp1252::restrict(text);
    if (def.size > 0 && value.size() > def.size)
        value.truncate(def.size);
    m_table->editValue(m_col) = std::move(value);
}

void MemTable::Field::SetAsString(QString &&text) const
{
    const ColumnDef &def = Def();
    if (def.type != ColumnType::Text) {
        SetAsVariant(QVariant(text));
        return;
    }
    QString value = Cp1252::restrict(std::move(text));
    if (def.size > 0 && value.size() > def.size)
        value.truncate(def.size);
    m_table->editValue(m_col) = std::move(value);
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
    rangeOf(def.type, &lo, &hi);
    if (value < lo || value > hi) // the general path words the range error
        m_table->convertForWrite(m_col, QVariant(value));
    m_table->writeValue(m_col, value);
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
    m_table->writeValue(m_col, Value());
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
    placePending();

    QVarLengthArray<IndexKey, 2> keys;
    if (!value.isValid() || value.isNull()) {
        keys.append(keyOf(Value()));
    } else {
        const ColumnDef &def = m_columns[col];
        if (def.type == ColumnType::Text) {
            // No cutting here: a code longer than the column never finds its shortened row.
            QString text = value.toString();
            if (value.metaType().id() == QMetaType::Bool)
                text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
            keys.append(keyOf(Value(text)));
            if (text.isEmpty())
                keys.append(keyOf(Value()));
        } else {
            Value converted;
            try {
                converted = convertForWrite(col, value);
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
            keys.append(keyOf(converted));
        }
    }

    Index &ix = indexFor(col);
    Node *best = nullptr;
    int bestPos = INT_MAX;
    bool several = keys.size() > 1;
    for (const IndexKey &k : keys) {
        const Index::Cell *found = ix.find(k);
        if (!found)
            continue;
        if (!several && found->single()) {
            best = found->single(); // the only match: no need to know where it stands
            break;
        }
        several = true;
        auto consider = [&](Node *n) {
            const int pos = positionOf(n);
            if (pos < bestPos) {
                bestPos = pos;
                best = n;
            }
        };
        if (Node *one = found->single())
            consider(one);
        if (const Index::Group *g = found->group()) {
            for (Node *n : g->nodes)
                consider(n);
        }
    }
    if (!best)
        return false;
    setCurrent(best);
    return true;
}

MemTable::Index &MemTable::indexFor(int col)
{
    if (!m_indexes[col]) {
        m_indexes[col] = std::make_unique<Index>();
        Index &ix = *m_indexes[col];
        for (Node *n = nodeAt(0); n; n = successor(n))
            ix.add(keyOf(n->values()[col]), n);
    }
    return *m_indexes[col];
}

void MemTable::indexAdd(Node *n)
{
    for (size_t c = 0; c < m_indexes.size(); ++c) {
        if (m_indexes[c])
            m_indexes[c]->add(keyOf(n->values()[c]), n);
    }
}

void MemTable::indexRemove(Node *n)
{
    for (size_t c = 0; c < m_indexes.size(); ++c) {
        if (!m_indexes[c])
            continue;
        m_indexes[c]->remove(keyOf(n->values()[c]), n);
    }
}

void MemTable::indexUpdate(Node *n, const RowValues &oldValues)
{
    for (size_t c = 0; c < m_indexes.size(); ++c) {
        if (!m_indexes[c])
            continue;
        const IndexKey oldKey = keyOf(oldValues[c]);
        const IndexKey newKey = keyOf(n->values()[c]);
        if (oldKey == newKey)
            continue;
        m_indexes[c]->remove(oldKey, n);
        m_indexes[c]->add(newKey, n);
    }
}

// ---------------------------------------------------------------------------------------------
// Sort order

// Many rows share a sort text (the race name of a whole field of riders). Keeping one copy of
// each makes comparing two rows of one race a pointer check instead of a walk through memory.
void MemTable::internSortText(Value *values)
{
    // The leading column only: further ones (a rider's name) are mostly unique.
    if (m_sortCols.empty())
        return;
    auto *text = std::get_if<QString>(&values[m_sortCols[0]]);
    if (!text || text->isEmpty())
        return;
    // Rows of one race usually come one after another: compare with the last one first.
    if (text->constData() == m_lastSortText.constData() && text->size() == m_lastSortText.size())
        return; // already the shared copy
    if (*text == m_lastSortText) {
        *text = m_lastSortText;
        return;
    }
    const auto [it, added] = m_sortTexts.insert(*text);
    if (!added)
        *text = *it;
    m_lastSortText = *text;
}

size_t MemTable::TextHash::operator()(const QString &text) const noexcept
{
    return HashText(text);
}

int MemTable::compareSort(const Value *a, const Value *b) const
{
    for (int c : m_sortCols) {
        const int r = compareValues(a[c], b[c]);
        if (r != 0)
            return r;
    }
    return 0;
}

bool MemTable::sortKeyChanged(const Value *a, const Value *b) const
{
    for (int c : m_sortCols) {
        if (compareValues(a[c], b[c]) != 0)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Tree by position (a treap with sizes and parent links)

int MemTable::sizeOf(const Node *n)
{
    return n ? n->size : 0;
}

void MemTable::update(Node *n)
{
    n->size = 1 + sizeOf(n->l) + sizeOf(n->r);
    if (n->l)
        n->l->p = n;
    if (n->r)
        n->r->p = n;
}

std::pair<MemTable::Node *, MemTable::Node *> MemTable::split(Node *t, int k)
{
    if (!t)
        return {nullptr, nullptr};
    if (sizeOf(t->l) >= k) {
        auto [a, b] = split(t->l, k);
        t->l = b;
        update(t);
        t->p = nullptr;
        if (a)
            a->p = nullptr;
        return {a, t};
    }
    auto [a, b] = split(t->r, k - sizeOf(t->l) - 1);
    t->r = a;
    update(t);
    t->p = nullptr;
    if (b)
        b->p = nullptr;
    return {t, b};
}

MemTable::Node *MemTable::merge(Node *a, Node *b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    if (a->pri > b->pri) {
        a->r = merge(a->r, b);
        update(a);
        return a;
    }
    b->l = merge(a, b->l);
    update(b);
    return b;
}

MemTable::Node *MemTable::nodeAt(int row) const
{
    if (row < 0 || row >= sizeOf(m_root))
        return nullptr;
    Node *n = m_root;
    while (n) {
        const int left = sizeOf(n->l);
        if (row < left) {
            n = n->l;
        } else if (row == left) {
            return n;
        } else {
            row -= left + 1;
            n = n->r;
        }
    }
    return nullptr;
}

int MemTable::positionOf(const Node *n)
{
    int pos = sizeOf(n->l);
    while (n->p) {
        if (n == n->p->r)
            pos += sizeOf(n->p->l) + 1;
        n = n->p;
    }
    return pos;
}

MemTable::Node *MemTable::successor(Node *n)
{
    if (n->r) {
        n = n->r;
        while (n->l)
            n = n->l;
        return n;
    }
    while (n->p && n == n->p->r)
        n = n->p;
    return n->p;
}

MemTable::Node *MemTable::predecessor(Node *n)
{
    if (n->l) {
        n = n->l;
        while (n->r)
            n = n->r;
        return n;
    }
    while (n->p && n == n->p->l)
        n = n->p;
    return n->p;
}

// Inserting hangs the node in as a leaf and rotates it up to its place by priority: no walk
// over later rows, and no split and merge of the whole tree.
void MemTable::attach(Node *n, Node *parent, bool asLeft)
{
    ++m_structureVersion;
    n->l = n->r = nullptr;
    n->size = 1;
    n->p = parent;
    if (!parent) {
        m_root = n;
        return;
    }
    (asLeft ? parent->l : parent->r) = n;
    for (Node *a = parent; a; a = a->p)
        ++a->size;
    while (n->p && n->pri > n->p->pri)
        rotateUp(n);
}

void MemTable::rotateUp(Node *n)
{
    Node *p = n->p;
    Node *g = p->p;
    if (n == p->l) {
        p->l = n->r;
        if (p->l)
            p->l->p = p;
        n->r = p;
    } else {
        p->r = n->l;
        if (p->r)
            p->r->p = p;
        n->l = p;
    }
    p->p = n;
    n->p = g;
    if (!g)
        m_root = n;
    else if (g->l == p)
        g->l = n;
    else
        g->r = n;
    p->size = 1 + sizeOf(p->l) + sizeOf(p->r);
    n->size = 1 + sizeOf(n->l) + sizeOf(n->r);
}

void MemTable::insertBefore(Node *n, Node *before)
{
    if (!m_root) {
        attach(n, nullptr, false);
        return;
    }
    if (before) {
        if (!before->l) {
            attach(n, before, true);
            return;
        }
        Node *p = before->l;
        while (p->r)
            p = p->r;
        attach(n, p, false);
        return;
    }
    Node *p = m_root;
    while (p->r)
        p = p->r;
    attach(n, p, false);
}

void MemTable::insertSorted(Node *n)
{
    // After every row that sorts equal, so rows of one key keep the order they came in.
    // Imports mostly add rows in or near their order: try right after the row added last
    // before searching from the top.
    Node *finger = m_finger;
    m_finger = n;
    if (finger && compareSort(n->values(), finger->values()) >= 0) {
        Node *next = successor(finger);
        if (!next || compareSort(n->values(), next->values()) < 0) {
            insertBefore(n, next);
            return;
        }
    }
    Node *p = nullptr;
    bool left = false;
    for (Node *c = m_root; c;) {
        p = c;
        left = compareSort(n->values(), c->values()) < 0;
        c = left ? c->l : c->r;
    }
    attach(n, p, left);
}

void MemTable::removeNode(Node *n)
{
    ++m_structureVersion;
    if (m_finger == n)
        m_finger = nullptr; // a row out of the tree is no place to insert next to
    const int pos = positionOf(n);
    auto [a, rest] = split(m_root, pos);
    auto [mid, c] = split(rest, 1);
    Q_ASSERT(mid == n);
    (void)mid;
    m_root = merge(a, c);
    if (m_root)
        m_root->p = nullptr;
    n->l = n->r = n->p = nullptr;
    n->size = 1;
}

// ---------------------------------------------------------------------------------------------
// Listeners

int MemTable::AddListener(Listener listener)
{
    const int id = m_nextListener++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void MemTable::RemoveListener(int id)
{
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [id](const auto &l) { return l.first == id; }),
                      m_listeners.end());
}
