/*
 * Checks a RowTree, an ordered container that owns its rows, against a std::vector of ids that
 * should hold the same sequence. Each test row carries its id in value slot 0: rowOf builds it and
 * idOf reads it back. After random inserts, takes, a whole takeAll/assign round and boundary
 * searches with firstWhere, checkAgainst reads the tree every way it can be read and compares each
 * with the list. An insert goes before the row given as position, and a null position, which
 * at(size()) returns, appends.
 */
#include "RowTree.h"

#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

// Builds a one-column row whose only value is the id as a qint64, the alternative idOf asks
// std::get for.
std::unique_ptr<Row> rowOf(int id)
{
    auto row = std::make_unique<Row>(1);
    row->values[0] = qint64(id);
    return row;
}

// std::get throws std::bad_variant_access if slot 0 holds another alternative; each row in this
// file comes from rowOf, so it holds a qint64.
int idOf(const Row *row)
{
    return int(std::get<qint64>(row->values[0]));
}

// Every way of reading the tree agrees with the plain list it should hold.
void checkAgainst(const RowTree &tree, const std::vector<int> &model)
{
    QCOMPARE(tree.size(), int(model.size()));
    QCOMPARE(tree.empty(), model.empty());
    int i = 0;
    // The forward walk also checks that at and positionOf invert each other on every row; the
    // count after the loop shows next returns null right after the last row.
    for (Row *r = tree.first(); r; r = RowTree::next(r), ++i) {
        QCOMPARE(idOf(r), model[size_t(i)]);
        QCOMPARE(tree.positionOf(r), i);
        QCOMPARE(tree.at(i), r);
    }
    QCOMPARE(i, int(model.size()));
    // Walks back from last; i must end at -1, so prior returns null only before the first row.
    i = int(model.size()) - 1;
    for (Row *r = tree.last(); r; r = RowTree::prior(r), --i)
        QCOMPARE(idOf(r), model[size_t(i)]);
    QCOMPARE(i, -1);
    // Positions just outside the range give null rather than failing, which the inserts below rely
    // on to append.
    QCOMPARE(tree.at(-1), nullptr);
    QCOMPARE(tree.at(int(model.size())), nullptr);
}

} // namespace

class TestRowTree : public QObject
{
    Q_OBJECT

private slots:
    void anEmptyTreeHasNoRows()
    {
        RowTree tree;
        checkAgainst(tree, {});
        QCOMPARE(tree.first(), nullptr);
        QCOMPARE(tree.firstWhere([](const Row &) { return true; }), nullptr);
    }

    void randomInsertsAndRemovalsAgreeWithAPlainList()
    {
        RowTree tree;
        std::vector<int> model;
        // A fixed seed and a linear congruential step make every run the same; shifting out the
        // low 8 bits drops the least random bits before the remainder.
        quint32 seed = 99;
        auto rnd = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % unsigned(n));
        };
        for (int step = 0; step < 4000; ++step) {
            const int op = rnd(10);
            // Six ops in ten insert, and every op inserts while the list is empty, since a take
            // needs a row; three take and one checks the whole tree.
            if (op < 6 || model.empty()) {
                const int at = rnd(int(model.size()) + 1); // size(): at the end
                Row *inserted = tree.insert(rowOf(step), tree.at(at));
                QCOMPARE(idOf(inserted), step);
                model.insert(model.begin() + at, step);
            } else if (op < 9) {
                const int at = rnd(int(model.size()));
                std::unique_ptr<Row> out = tree.take(tree.at(at));
                QCOMPARE(idOf(out.get()), model[size_t(at)]);
                model.erase(model.begin() + at);
                if (op == 8 && !model.empty()) { // a row taken out goes back elsewhere
                    const int to = rnd(int(model.size()) + 1);
                    model.insert(model.begin() + to, idOf(out.get()));
                    // Ownership of the taken row moves back in, so a row that has left the tree
                    // must link in again at a new place.
                    tree.insert(std::move(out), tree.at(to));
                }
            } else {
                checkAgainst(tree, model);
            }
        }
        checkAgainst(tree, model);
        // After clear the tree must take inserts again, here a null position on an empty tree.
        tree.clear();
        checkAgainst(tree, {});
        tree.insert(rowOf(1), nullptr);
        checkAgainst(tree, {1});
    }

    // A tree built whole from rows in a given order (as a sort hands them back) holds them in
    // that order, and takes further inserts and removals like any other.
    void rowsTakenOutAndAssignedInANewOrderKeepAWorkingTree()
    {
        RowTree tree;
        std::vector<int> model;
        for (int i = 0; i < 500; ++i) {
            // Inserting at i / 2 puts each new row mid-list rather than only appending; after four
            // steps the list is 1, 3, 2, 0.
            tree.insert(rowOf(i), tree.at(i / 2));
            model.insert(model.begin() + i / 2, i);
        }
        // takeAll leaves the tree empty and hands the rows back in tree order, which the loop
        // below checks.
        std::vector<std::unique_ptr<Row>> rows = tree.takeAll();
        checkAgainst(tree, {});
        QCOMPARE(rows.size(), model.size());
        for (size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(idOf(rows[i].get()), model[i]);

        std::reverse(rows.begin(), rows.end());
        std::reverse(model.begin(), model.end());
        tree.assign(std::move(rows));
        checkAgainst(tree, model);
        for (int i = 0; i < 300; ++i) {
            // Scatters positions over the list; at i = 1 one take has run, so size is 499 and at =
            // 7919 mod 499 = 434.
            const int at = (i * 7919) % int(model.size());
            // Every third step takes and the other two insert, so 300 steps grow the list by 100
            // rows.
            if (i % 3 == 0) {
                QCOMPARE(idOf(tree.take(tree.at(at)).get()), model[size_t(at)]);
                model.erase(model.begin() + at);
            } else {
                tree.insert(rowOf(1000 + i), tree.at(at));
                model.insert(model.begin() + at, 1000 + i);
            }
        }
        checkAgainst(tree, model);

        // Assigning an empty vector must leave an empty tree.
        tree.assign({});
        checkAgainst(tree, {});
    }

    void firstWhereFindsTheBoundaryOfASortedTree()
    {
        RowTree tree;
        // Appending keeps ids ascending, with a run of equal 3s to show the search stops past the
        // whole run.
        const std::vector<int> ids = {1, 3, 3, 3, 5, 8};
        for (int id : ids)
            tree.insert(rowOf(id), nullptr);
        for (int probe = 0; probe <= 9; ++probe) {
            // The predicate is false on a prefix and true after it, as upper_bound assumes; probe
            // 3 must give position 4 (id 5), and probes 8 and 9 give null.
            Row *after = tree.firstWhere([probe](const Row &r) { return idOf(&r) > probe; });
            const auto expected = std::upper_bound(ids.begin(), ids.end(), probe);
            if (expected == ids.end()) {
                QCOMPARE(after, nullptr);
            } else {
                QVERIFY(after);
                QCOMPARE(tree.positionOf(after), int(expected - ids.begin()));
            }
        }
    }

    void aLargeTreeIsReadAndClearedWhole()
    {
        // Rows added at the end one by one, the way loads add them: reading any row takes a
        // short walk, and clearing a large tree does not run out of stack.
        RowTree tree;
        for (int i = 0; i < 200000; ++i)
            tree.insert(rowOf(i), nullptr);
        // Reaching position 123456, and finding the position of row 199999, read deep into a tree
        // built only by appends.
        QCOMPARE(idOf(tree.at(123456)), 123456);
        QCOMPARE(tree.positionOf(tree.at(199999)), 199999);
        tree.clear();
        QVERIFY(tree.empty());
    }
};

QTEST_GUILESS_MAIN(TestRowTree)
#include "tst_rowtree.moc"
