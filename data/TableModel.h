#pragma once

#include "MemTable.h"

#include <QAbstractTableModel>

// A grid's view of a table: one column per table column titled with its name, booleans as
// True/False, dates in the system's format. Edits go through the table's typed writes; a write
// that fails is reported through editFailed and leaves the row as it was.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TableModel(MemTable *table, QObject *parent = nullptr);
    ~TableModel() override;

    MemTable *table() const { return m_table; }
    void setEditable(bool editable) { m_editable = editable; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The table's current row (-1: none), for views that select it and follow it.
    int currentRow() const;
    // Column width in characters, for grids.
    int displayWidth(int column) const;

signals:
    void currentRowChanged(int row);
    void editFailed(const QString &message);

private:
    void aboutToChange(const MemTable::Change &change);
    void onChange(const MemTable::Change &change);

    enum class Pending
    {
        None,
        Insert,
        Remove
    };

    MemTable *m_table;
    int m_listener = 0;
    bool m_editable = false;
    bool m_resetting = false; // between beginResetModel and endResetModel
    Pending m_pending = Pending::None;
};
