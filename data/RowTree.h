#pragma once

#include "Value.h"

#include <QtGlobal>

#include <memory>
#include <vector>

// One stored row: its values, and its place in the RowTree that holds it.
struct Row
{
    explicit Row(int columns = 0) : values(size_t(columns)) {}
    std::vector<Value> values;

private:
    friend class RowTree;
    Row *left = nullptr;
    Row *right = nullptr;
    Row *parent = nullptr;
    quint32 priority = 0;
    int size = 1; // rows in the subtree below and including this one
};

// The rows of a table in table order. A balanced tree by position (a treap: random priorities
// keep it balanced; every node knows how many rows hang below it), so inserting anywhere,
// removing, reading row i and finding a row's position all take logarithmic time.
// The tree owns the rows in it; a row's address stays the same while it is in the tree.
class RowTree
{
public:
    RowTree() = default;
    ~RowTree();
    RowTree(const RowTree &) = delete;
    RowTree &operator=(const RowTree &) = delete;

    int size() const { return sizeOf(m_root); }
    bool empty() const { return m_root == nullptr; }

    // The row at a position, nullptr outside 0..size()-1.
    Row *at(int position) const;
    int positionOf(const Row *row) const;
    Row *first() const;
    Row *last() const;
    static Row *next(const Row *row);  // nullptr after the last
    static Row *prior(const Row *row); // nullptr before the first

    // Puts the row right before `before` (nullptr: at the end) and takes it over.
    Row *insert(std::unique_ptr<Row> row, Row *before);
    // Takes the row out of the tree and hands it back.
    std::unique_ptr<Row> take(Row *row);
    // Takes every row out, in order, leaving the tree empty.
    std::vector<std::unique_ptr<Row>> takeAll();
    // Replaces the rows by these, in this order.
    void assign(std::vector<std::unique_ptr<Row>> rows);
    void clear();

    // The first row for which `isAfter` holds, nullptr when none does. The rows it holds for
    // must all come after the ones it does not hold for (as in a sorted table).
    template <typename Predicate> Row *firstWhere(Predicate isAfter) const
    {
        Row *found = nullptr;
        for (Row *r = m_root; r;) {
            if (isAfter(*r)) {
                found = r;
                r = r->left;
            } else {
                r = r->right;
            }
        }
        return found;
    }

private:
    static int sizeOf(const Row *r) { return r ? r->size : 0; }
    static void resize(Row *r) { r->size = 1 + sizeOf(r->left) + sizeOf(r->right); }
    void replaceChild(Row *parent, Row *old, Row *by);
    void rotateUp(Row *r);
    quint32 nextPriority();

    Row *m_root = nullptr;
    quint32 m_random = 2463534242u;
};
