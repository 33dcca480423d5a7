#pragma once

#include "WorkingTables.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <optional>
#include <vector>

// A rider as the overview lists it.
struct OverviewRider
{
    std::optional<qint32> id;
    std::optional<qint32> BIB;
    QString Ridername;
    QString license;
    QString RaceName;
};

// A scanned transponder whose battery was reported low, with its rider when one is known.
struct LowBatteryScan
{
    QString transpondercode;
    QDateTime lastscan; // invalid when the scan row has none
    // The scan row's start number, else the linked rider's.
    std::optional<qint32> BIB;
    std::optional<OverviewRider> rider;
};

// Who still has to come to the table: the riders without a check mark and the transponders
// that reported a low battery, for one race or for all, with the count of checked riders.
//
// No widgets: it reads the working tables and follows every change of them by itself. The
// lists are made again once the changes of the moment are in (see Refresh), never inside a
// table change, so a scan pays only for noting that something changed.
class CheckOverview : public QObject
{
    Q_OBJECT
public:
    explicit CheckOverview(WorkingTables &tables, QObject *parent = nullptr);
    ~CheckOverview() override;

    // The race shown; none means every race.
    void SetRaceFilter(std::optional<QString> race);
    const std::optional<QString> &RaceFilter() const { return m_race; }

    // The race names of the rider list, each once, in the rider order.
    const QStringList &Races() const { return m_races; }
    // Riders of the race shown without a `checked` value, in the rider order.
    const std::vector<OverviewRider> &Unchecked() const { return m_unchecked; }
    // Low-battery scans of the race shown: those of its riders in the rider order, then those of
    // no known rider (they may be anyone's) in the scan list's order.
    const std::vector<LowBatteryScan> &LowBattery() const { return m_lowBattery; }
    // Over all races: riders marked "OK" or "NEW", and all riders.
    int CheckedCount() const { return m_checked; }
    int RiderCount() const { return m_riderCount; }
    // "Gecontroleerd: %d van %d"; empty while there are no riders.
    QString CheckedText() const;

    // Makes the lists from the tables now. Changes of the tables call it shortly after they
    // happen; call it directly to read the lists at once.
    void Refresh();
    // Makes `rider` the current row of the rider table, as a click in the rider grid does.
    // False when the rider is no longer in the list.
    bool SelectRider(const OverviewRider &rider);

signals:
    // The lists or the counts were made again.
    void Changed();

private:
    void tableChanged(const MemTable::Change &change);

    WorkingTables &m_tables;
    std::vector<std::pair<MemTable *, int>> m_listeners;
    QTimer m_refreshTimer;
    QElapsedTimer m_sinceRefresh;

    std::optional<QString> m_race;
    QStringList m_races;
    std::vector<OverviewRider> m_unchecked;
    std::vector<LowBatteryScan> m_lowBattery;
    int m_checked = 0;
    int m_riderCount = 0;
};
