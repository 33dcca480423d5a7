#pragma once

#include "ScanDisplay.h"
#include "SplitDelimited.h"
#include "WorkingTables.h"

#include <QString>

#include <functional>

// What one answer line of the tester does to the display and to the scan list: the handshake,
// a new transponder, a repeated answer for the same transponder, and the display reset.
// No widgets: it works on the working tables and shows through a ScanDisplay.
class ScanProcessor
{
public:
    // Step 7 of a new transponder: the rider lookup for the code, run only when transponder
    // links exist. It may open modal dialogs, during which further lines are processed by
    // nested calls of ProcessTesterLine.
    using RiderLookup = std::function<void(const QString &code)>;

    static constexpr int MaxLevel = 230;
    static constexpr int MaxLastTransponder = 255;

    ScanProcessor(WorkingTables &tables, ScanDisplay &display);

    void SetRiderLookup(RiderLookup lookup) { m_riderLookup = std::move(lookup); }

    // One trimmed line. Throws TableError (a missing field) or TesterError (a signal that is no
    // whole number); what happened before the failing step stays.
    void ProcessTesterLine(const QString &Line);
    void ScreenTimerTimer();
    void MenuItemClearScannedClick();

    bool ReaderConnected() const { return m_readerConnected; }
    // Not connected and no transponder processed, as at the start (the tester was lost).
    void Disconnect();
    const QString &LastTransponder() const { return m_lastTransponder; }

    // A whole number with an optional sign, after trimming; anything else is a conversion error.
    static int ToWholeNumber(const QString &text);

private:
    void handshake();
    void newTransponder(const DelimitedList &F);
    void storeScan(const QString &code, const QString &battery, int signal);

    WorkingTables &m_tables;
    ScanDisplay &m_display;
    RiderLookup m_riderLookup;
    bool m_readerConnected = false;
    QString m_lastTransponder;
};
