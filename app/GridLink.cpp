/*
 * Keeps a table model's current row and a grid's selection in step, in both directions. A
 * current-row change or a reset of the model schedules a single deferred showTableRow. A user's
 * row change in the view calls moveTable. m_following stops moveTable while showTableRow moves the
 * selection itself, so neither direction feeds back into the other.
 */
#include "GridLink.h"

#include "HandlerGuard.h"
#include "TableModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>

GridLink::GridLink(QTableView *view, TableModel *model, QWidget *errorParent)
    : QObject(view), m_view(view), m_model(model), m_errorParent(errorParent)
{
    connect(model, &TableModel::currentRowChanged, this, &GridLink::scheduleShow);
    connect(model, &QAbstractItemModel::modelReset, this, &GridLink::scheduleShow);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { moveTable(current.row()); });
}

void GridLink::scheduleShow()
{
    // Many table moves before the event loop runs lead to one update, showing the row that is
    // current at that moment.
    if (m_showPending)
        return;
    m_showPending = true;
    QTimer::singleShot(0, this, [this] {
        m_showPending = false;
        showTableRow(m_model->currentRow());
    });
}

void GridLink::showTableRow(int row)
{
    QAbstractItemModel *viewModel = m_view->model();
    m_following = true;
    // A row outside the view's model, such as -1 for no current row, clears the grid's current
    // index.
    if (row < 0 || row >= viewModel->rowCount()) {
        m_view->selectionModel()->clearCurrentIndex();
    } else {
        int column = m_view->currentIndex().column();
        // Keeps the current column when it is visible; otherwise it uses the column shown first on
        // screen, and column 0 when there is none.
        if (column < 0 || m_view->isColumnHidden(column))
            column = m_view->horizontalHeader()->logicalIndexAt(0);
        if (column < 0)
            column = 0;
        const QModelIndex index = viewModel->index(row, column);
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        m_view->scrollTo(index);
    }
    m_following = false;
}

void GridLink::moveTable(int row)
{
    // Ignores changes made by showTableRow and a cleared current index (row -1).
    if (m_following || row < 0)
        return;
    RunGuarded(m_errorParent, [this, row] {
        MemTable *table = m_model->table();
        if (table->Active() && table->RecNo() != row)
            table->MoveTo(row);
    });
}
