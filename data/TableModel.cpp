/*
 * Presents a MemTable to Qt views and sends grid edits back into it. The constructor registers one
 * callback for before each change and one for after, and the destructor removes them. The before
 * callback opens a reset, insert or remove bracket and the after callback closes it; m_resetting
 * and m_pending record which bracket is open. setData moves the table's cursor to the row and
 * writes through the field's typed string setter.
 */
#include "TableModel.h"

TableModel::TableModel(MemTable *table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table)
{
    m_listener = m_table->AddListener([this](const MemTable::Change &c) { onChange(c); },
                                      [this](const MemTable::Change &c) { aboutToChange(c); });
}

TableModel::~TableModel()
{
    m_table->RemoveListener(m_listener);
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table->RecordCount();
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table->ColumnCount();
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return MemTable::DisplayText(m_table->ValueAt(index.row(), index.column()));
    return QVariant();
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_table->ColumnCount())
        return m_table->Columns()[section].name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    try {
        // The edit goes through the table's own cursor, so the edited row becomes current. Any
        // exception, of any kind, cancels the pending edit before it is passed on.
        m_table->MoveTo(index.row());
        m_table->Edit();
        try {
            m_table->FieldAt(index.column()).SetAsString(value.toString());
            m_table->Post();
        } catch (...) {
            m_table->Cancel();
            throw;
        }
    } catch (const std::exception &e) {
        // Only std::exception messages reach editFailed. TableError derives from it, so conversion
        // errors from SetAsString end here with their text.
        emit editFailed(QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

int TableModel::currentRow() const
{
    return m_table->RecNo();
}

int TableModel::displayWidth(int column) const
{
    return (column >= 0 && column < m_table->ColumnCount())
               ? m_table->Columns()[column].displayWidth
               : 0;
}

// The rows are about to change: views hear it first, as the model contract asks. A closed
// table shows no rows, so its row changes are nothing to a view.
void TableModel::aboutToChange(const MemTable::Change &c)
{
    switch (c.kind) {
    case MemTable::Change::Reset:
        // While a reset is open, further reset notices are absorbed, so beginResetModel is called
        // once per bracket.
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
        break;
    case MemTable::Change::RowInserted:
        // Row brackets are skipped during a reset, since endResetModel redoes the whole view, and
        // for a closed table.
        if (m_table->Active() && !m_resetting) {
            beginInsertRows(QModelIndex(), c.row, c.row);
            m_pending = Pending::Insert;
        }
        break;
    case MemTable::Change::RowRemoved:
        if (m_table->Active() && !m_resetting) {
            beginRemoveRows(QModelIndex(), c.row, c.row);
            m_pending = Pending::Remove;
        }
        break;
    default:
        break;
    }
}

void TableModel::onChange(const MemTable::Change &c)
{
    switch (c.kind) {
    case MemTable::Change::Reset:
        // A reset with no earlier notice is opened here at once, so endResetModel has a matching
        // begin.
        if (!m_resetting) // changes made while nobody was told (a bulk load without rows)
            beginResetModel();
        m_resetting = false;
        endResetModel();
        break;
    case MemTable::Change::RowInserted:
        // An end goes out only for a begin that was sent; a notice skipped before the change is
        // skipped after it too.
        if (m_pending == Pending::Insert) {
            m_pending = Pending::None;
            endInsertRows();
        }
        break;
    case MemTable::Change::RowRemoved:
        if (m_pending == Pending::Remove) {
            m_pending = Pending::None;
            endRemoveRows();
        }
        break;
    case MemTable::Change::RowChanged:
        emit dataChanged(index(c.row, 0), index(c.row, columnCount() - 1));
        break;
    case MemTable::Change::CurrentChanged:
        emit currentRowChanged(c.row);
        break;
    case MemTable::Change::StateChanged:
        break;
    }
}
