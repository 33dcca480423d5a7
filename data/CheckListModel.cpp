/*
 * Serves one of the CheckOverview's two lists to a Qt view as a read-only table of four columns,
 * reading each cell straight from the overview's vectors when asked. Since the overview replaces
 * its vectors whole, every Changed signal resets the model. Titles and ColumnWidth give each
 * list's headers and widths, and RiderAt maps a row back to its rider.
 */
#include "CheckListModel.h"

#include "MemTable.h"

namespace {

QString number(const std::optional<qint32> &n)
{
    // A missing number shows as an empty cell, not as 0.
    return n ? QString::number(*n) : QString();
}

} // namespace

CheckListModel::CheckListModel(CheckOverview &overview, List list, QObject *parent)
    : QAbstractTableModel(parent), m_overview(overview), m_list(list)
{
    // The overview replaces its lists as a whole.
    connect(&overview, &CheckOverview::Changed, this, [this] {
        // Nothing goes between begin and end: the vectors are already replaced when Changed fires,
        // so views must drop every index and ask for all rows again.
        beginResetModel();
        endResetModel();
    });
}

int CheckListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_list == List::Unchecked ? m_overview.Unchecked().size()
                                         : m_overview.LowBattery().size());
}

int CheckListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant CheckListModel::data(const QModelIndex &index, int role) const
{
    // Rows are checked against the list's current size, so a view holding an old index gets an
    // empty value, not a read past the end.
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return QVariant();
    const size_t row = size_t(index.row());
    if (m_list == List::Unchecked) {
        const OverviewRider &r = m_overview.Unchecked()[row];
        switch (index.column()) {
        case 0:
            return r.RaceName;
        case 1:
            return number(r.BIB);
        case 2:
            return r.Ridername;
        default:
            return r.license;
        }
    }
    const LowBatteryScan &s = m_overview.LowBattery()[row];
    switch (index.column()) {
    case 0:
        return s.transpondercode;
    case 1:
        return MemTable::FormatDateTime(s.lastscan);
    case 2:
        return number(s.BIB);
    default:
        // A scan whose code and start number matched no rider shows no name.
        return s.rider ? s.rider->Ridername : QString();
    }
}

QVariant CheckListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
        return Titles(m_list).at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QStringList CheckListModel::Titles(List list)
{
    if (list == List::Unchecked)
        return {QStringLiteral("Race"), QStringLiteral("Nr."), QStringLiteral("Naam"),
                QStringLiteral("Licentie")};
    return {QStringLiteral("Code"), QStringLiteral("Laatste scan"), QStringLiteral("Nr."),
            QStringLiteral("Naam")};
}

std::optional<OverviewRider> CheckListModel::RiderAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    if (m_list == List::Unchecked)
        return m_overview.Unchecked()[size_t(row)];
    // For a low-battery row this is nullopt when the scan has no known rider.
    return m_overview.LowBattery()[size_t(row)].rider;
}

int CheckListModel::ColumnWidth(List list, int column)
{
    static const int unchecked[] = {120, 43, 207, 110};
    static const int lowBattery[] = {90, 140, 43, 207};
    // Columns outside 0 to 3 get width 0.
    if (column < 0 || column > 3)
        return 0;
    return list == List::Unchecked ? unchecked[column] : lowBattery[column];
}
