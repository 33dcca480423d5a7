/*
 * Keeps the rows of a table as a treap ordered by position, where each node's size counts its
 * subtree. at() walks down subtracting left-subtree sizes, and positionOf() walks up adding them.
 * insert() hangs a new row as a leaf in the gap before `before`, then rotates it up while its
 * priority beats its parent's. take() rotates a row down to a leaf before cutting it off.
 * rotateUp() is the only restructuring step and recomputes the sizes of the two rows it moves.
 */
#include "RowTree.h"

#include <utility>

RowTree::~RowTree()
{
    clear();
}

Row *RowTree::at(int position) const
{
    // Out of range, including an empty tree, returns before the loop, so the walk below ends at a
    // row.
    if (position < 0 || position >= size())
        return nullptr;
    Row *r = m_root;
    for (;;) {
        const int left = sizeOf(r->left);
        if (position < left) {
            r = r->left;
        } else if (position == left) {
            return r;
        } else {
            // Skips the left subtree and this row: with a left size of 2, position 4 continues
            // right as position 1.
            position -= left + 1;
            r = r->right;
        }
    }
}

int RowTree::positionOf(const Row *row) const
{
    int position = sizeOf(row->left);
    for (; row->parent; row = row->parent) {
        // Each time the path climbs out of a right subtree, that parent and its whole left subtree
        // come before the row.
        if (row == row->parent->right)
            position += sizeOf(row->parent->left) + 1;
    }
    return position;
}

Row *RowTree::first() const
{
    Row *r = m_root;
    while (r && r->left)
        r = r->left;
    return r;
}

Row *RowTree::last() const
{
    Row *r = m_root;
    while (r && r->right)
        r = r->right;
    return r;
}

Row *RowTree::next(const Row *row)
{
    if (row->right) {
        Row *r = row->right;
        while (r->left)
            r = r->left;
        return r;
    }
    while (row->parent && row == row->parent->right)
        row = row->parent;
    return row->parent;
}

Row *RowTree::prior(const Row *row)
{
    if (row->left) {
        Row *r = row->left;
        while (r->right)
            r = r->right;
        return r;
    }
    while (row->parent && row == row->parent->left)
        row = row->parent;
    return row->parent;
}

// The row hangs in as a leaf next to its neighbour and rises to where its priority puts it.
Row *RowTree::insert(std::unique_ptr<Row> owned, Row *before)
{
    Row *row = owned.release();
    row->left = row->right = nullptr;
    row->size = 1;
    row->priority = nextPriority();
    Row *parent = nullptr;
    bool asLeft = false;
    // With no left child, `before`'s own left slot is exactly the gap before it. Otherwise the gap
    // is the rightmost spot of its left subtree, or of the whole tree when appending.
    if (before && !before->left) {
        parent = before;
        asLeft = true;
    } else {
        parent = before ? before->left : m_root; // the last row before `before`
        while (parent && parent->right)
            parent = parent->right;
    }
    row->parent = parent;
    if (!parent)
        m_root = row;
    else
        (asLeft ? parent->left : parent->right) = row;
    // Sizes are raised along the path before any rotation, because rotateUp recomputes sizes from
    // the children and needs them right.
    for (Row *a = parent; a; a = a->parent)
        ++a->size;
    while (row->parent && row->priority > row->parent->priority)
        rotateUp(row);
    return row;
}

// The row sinks below its higher-priority child until it is a leaf, and is cut off there.
std::unique_ptr<Row> RowTree::take(Row *row)
{
    while (row->left || row->right) {
        // Lifting the higher-priority child keeps heap order among the rows that stay; an absent
        // child is never picked.
        Row *child = !row->right || (row->left && row->left->priority > row->right->priority)
                         ? row->left
                         : row->right;
        rotateUp(child);
    }
    replaceChild(row->parent, row, nullptr);
    // The row is a leaf by now, so only its ancestors lose one.
    for (Row *a = row->parent; a; a = a->parent)
        --a->size;
    row->parent = nullptr;
    row->size = 1;
    return std::unique_ptr<Row>(row);
}

std::vector<std::unique_ptr<Row>> RowTree::takeAll()
{
    std::vector<Row *> inOrder;
    inOrder.reserve(size_t(size()));
    for (Row *r = first(); r; r = next(r))
        inOrder.push_back(r);
    m_root = nullptr;
    std::vector<std::unique_ptr<Row>> rows;
    rows.reserve(inOrder.size());
    for (Row *r : inOrder) {
        r->left = r->right = r->parent = nullptr;
        r->size = 1;
        rows.emplace_back(r);
    }
    return rows;
}

void RowTree::assign(std::vector<std::unique_ptr<Row>> rows)
{
    clear();
    for (auto &row : rows)
        insert(std::move(row), nullptr);
}

void RowTree::clear()
{
    // Without recursion: a row goes once both its subtrees have gone.
    Row *r = m_root;
    m_root = nullptr;
    while (r) {
        if (r->left) {
            // The link is cut on the way down, so on coming back up the parent shows one child
            // fewer and that subtree is not entered again.
            r = std::exchange(r->left, nullptr);
        } else if (r->right) {
            r = std::exchange(r->right, nullptr);
        } else {
            Row *parent = r->parent;
            delete r;
            r = parent;
        }
    }
}

void RowTree::replaceChild(Row *parent, Row *old, Row *by)
{
    if (!parent)
        m_root = by;
    else if (parent->left == old)
        parent->left = by;
    else
        parent->right = by;
    if (by)
        by->parent = parent;
}

// Lifts r above its parent, keeping the order of the rows.
void RowTree::rotateUp(Row *r)
{
    Row *p = r->parent;
    replaceChild(p->parent, p, r);
    if (r == p->left) {
        p->left = r->right;
        if (p->left)
            p->left->parent = p;
        r->right = p;
    } else {
        p->right = r->left;
        if (p->right)
            p->right->parent = p;
        r->left = p;
    }
    p->parent = r;
    resize(p);
    resize(r);
}

quint32 RowTree::nextPriority()
{
    // xorshift: the tree needs priorities that look random, not good randomness.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    return m_random;
}
