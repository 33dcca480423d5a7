#pragma once

#include "CheckOverview.h"
#include "ExportProgress.h"

#include <QDateTime>
#include <QString>

// "controle_YYYYMMDD_HHMM.xlsx" for the given local time.
QString DefaultCheckOverviewFileName(const QDateTime &now);

// Writes the two lists of the check overview, as it shows them now, to one XLSX workbook: the
// riders still to be checked on the sheet "Nog niet gecontroleerd", the low batteries on
// "Batterij zwak", each under a row of column titles. The lists are copied when Write starts,
// so scans processed while the progress window runs do not change the export. The chosen file
// is replaced only by a complete workbook.
class CheckOverviewExport
{
public:
    explicit CheckOverviewExport(const CheckOverview &overview) : m_overview(overview) {}

    // Returns the number of list rows written; errors are ExportError.
    int Write(const QString &fileName, ExportProgress *progress = nullptr);

    static QString UncheckedSheetName() { return QStringLiteral("Nog niet gecontroleerd"); }
    static QString LowBatterySheetName() { return QStringLiteral("Batterij zwak"); }

private:
    const CheckOverview &m_overview;
};
