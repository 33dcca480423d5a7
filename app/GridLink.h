#pragma once

#include <QObject>

class QTableView;
class QWidget;
class TableModel;

// Keeps a grid's selected row and its table's current row together, as a data-aware grid does:
// moving the table selects and shows its row, and clicking a row moves the table there. The
// grid's model is the table model or a proxy with the same rows. The grid follows the table
// once control returns to the event loop, so an import that moves the table row by row does not
// scroll the grid tens of thousands of times.
class GridLink : public QObject
{
    Q_OBJECT
public:
    GridLink(QTableView *view, TableModel *model, QWidget *errorParent);

private:
    void scheduleShow();
    void showTableRow(int row);
    void moveTable(int row);

    QTableView *m_view;
    TableModel *m_model;
    QWidget *m_errorParent;
    bool m_following = false;
    bool m_showPending = false;
};
