#pragma once

#include "CheckOverview.h"

#include <QAbstractTableModel>

// One list of the check overview for a grid: the riders still to be checked (race, start
// number, name, licence) or the low batteries (code, last scan, start number, name). Read only;
// it shows the lists anew whenever the overview made them again.
class CheckListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class List
    {
        Unchecked,
        LowBattery
    };

    CheckListModel(CheckOverview &overview, List list, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The rider of a row, when the row has one.
    std::optional<OverviewRider> RiderAt(int row) const;
    // The column titles of a list, also those of its sheet in the export.
    static QStringList Titles(List list);
    // Column widths in pixels: as the rider grid has them, with room for longer race names.
    static int ColumnWidth(List list, int column);

private:
    CheckOverview &m_overview;
    List m_list;
};
