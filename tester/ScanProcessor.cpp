/*
 * Turns each tester answer line into display changes and scan-list rows. ProcessTesterLine tells
 * the handshake line apart from scan answers. A scan answer whose code differs from the last
 * processed one goes through newTransponder, which updates the display, stores or counts the scan
 * in ScanTable and hands the code to the rider lookup. m_lastTransponder and m_readerConnected
 * carry state between lines, and Disconnect resets both. ScreenTimerTimer resets the display once
 * answers stop coming.
 */
#include "ScanProcessor.h"

#include "LineFramer.h"
#include "TesterError.h"
#include "TextRules.h"
#include "TransponderCode.h"

#include <QDateTime>

#include <algorithm>
#include <climits>

namespace {

const QString NoChip = QStringLiteral("#no chipx");
const QString ScanMarker = QStringLiteral("#x");

} // namespace

ScanProcessor::ScanProcessor(WorkingTables &tables, ScanDisplay &display)
    : m_tables(tables), m_display(display)
{
}

int ScanProcessor::ToWholeNumber(const QString &text)
{
    // For example " 12\r" trims to "12" and gives 12, while "3000000000" parses but lies beyond
    // INT_MAX and throws.
    const QString s = TrimControl(text);
    qint64 value = 0;
    // Only digits and a sign after trimming: the shared rule would also skip leading blanks.
    const bool ok = !s.isEmpty() && !s[0].isSpace() && ParseWholeNumber(s, &value) &&
                    value >= INT_MIN && value <= INT_MAX;
    if (!ok)
        throw TesterError(QStringLiteral("'%1' is geen geldig geheel getal").arg(s));
    return int(value);
}

void ScanProcessor::ProcessTesterLine(const QString &Line)
{
    if (Line == NoChip) {
        handshake();
        return;
    }

    DelimitedList F;
    SplitDelimited(u',', Line, F);
    // Stopping and restarting the screen timer around each line starts a full new period, so the
    // display is reset only after answers stop.
    m_display.SetScreenTimerEnabled(false);
    // F[0] is the answer marker, F[2] the code, F[3] the signal and F[4] the battery flag; an
    // answer with the marker and the same code only shows the code again.
    if (F[0] == ScanMarker && F[2] != m_lastTransponder) {
        newTransponder(F);
    } else if (F[0] == ScanMarker) {
        // The transponder processed last is still (or again) on the tester.
        m_display.SetTransponderCode(F[2]);
    }
    m_display.SetScreenTimerEnabled(true);
}

void ScanProcessor::handshake()
{
    // Only the first handshake changes the button; later ones do nothing until Disconnect.
    if (m_readerConnected)
        return;
    m_readerConnected = true;
    m_display.SetCheckButtonCaption(QStringLiteral("Start controleren transponders"));
    m_display.ShowCheckButtonPressedPicture();
}

void ScanProcessor::Disconnect()
{
    m_readerConnected = false;
    m_lastTransponder.clear();
}

void ScanProcessor::newTransponder(const DelimitedList &F)
{
    const QString code = F[2];
    m_display.SetRiderName(QString());
    m_display.SetRiderBIB(QString());
    m_display.SetTransponderCode(code);

    // Unknown is shown first, so any flag other than "0" or "1" leaves the grey battery.
    m_display.ShowBattery(ScanDisplay::Battery::Unknown);
    const QString battery = TrimControl(F[4]);
    if (battery == u"0")
        m_display.ShowBattery(ScanDisplay::Battery::Good);
    else if (battery == u"1")
        m_display.ShowBattery(ScanDisplay::Battery::Low);

    const int signal = ToWholeNumber(F[3]);
    // The bar is clamped, so -5 shows 0 and 300 shows 230; the stored signal keeps the unclamped
    // value.
    m_display.SetLevel(std::clamp(signal, 0, MaxLevel));

    // Set before the lookup, so answers for this code that arrive during its modal dialogs are not
    // new again. A signal that is no number throws before this point, so that code still counts as
    // new on its next answer.
    m_lastTransponder = code.left(MaxLastTransponder);

    if (m_tables.ScanTable.Active())
        storeScan(code, battery, signal);

    if (m_riderLookup && m_tables.TableTransponder.RecordCount() > 0)
        m_riderLookup(code);
}

void ScanProcessor::storeScan(const QString &code, const QString &battery, int signal)
{
    MemTable &scans = m_tables.ScanTable;
    // A row that does not fit (hits beyond its range, a signal outside 0..65535) is dropped
    // without a word; the scan goes on to the rider lookup.
    try {
        if (scans.Locate(QStringLiteral("transpondercode"), StoredTransponderCode(scans, code))) {
            scans.Edit();
            scans.FieldByName(QStringLiteral("lastscan"))
                .SetAsDateTime(QDateTime::currentDateTime());
            auto hits = scans.FieldByName(QStringLiteral("hits"));
            // Widened to qint64 before adding one; a count beyond the field's range ends in the
            // catch below and the edit is cancelled.
            hits.SetAsInteger(qint64(hits.AsInteger()) + 1);
            scans.Post();
        } else {
            scans.Insert();
            scans.FieldByName(QStringLiteral("transpondercode")).SetAsString(code);
            scans.FieldByName(QStringLiteral("lastscan"))
                .SetAsDateTime(QDateTime::currentDateTime());
            scans.FieldByName(QStringLiteral("hits")).SetAsInteger(1);
            if (battery == u"0")
                scans.FieldByName(QStringLiteral("BatteryOK")).SetAsBoolean(true);
            else if (battery == u"1")
                scans.FieldByName(QStringLiteral("BatteryOK")).SetAsBoolean(false);
            scans.FieldByName(QStringLiteral("signal")).SetAsInteger(signal);
            scans.Post();
            // The count text changes only when a row is added, because a repeat scan adds no row.
            m_display.SetTransponderCount(TransponderCountText(scans));
        }
    } catch (const std::exception &) {
        scans.Cancel();
    }
}

void ScanProcessor::ScreenTimerTimer()
{
    m_display.SetScreenTimerEnabled(false);
    m_display.ShowBattery(ScanDisplay::Battery::Unknown);
    m_display.SetTransponderCode(QStringLiteral("Wacht op scan"));
    m_display.SetLevel(0);
    m_display.SetRiderName(QString());
    m_display.SetRiderBIB(QString());
}

void ScanProcessor::MenuItemClearScannedClick()
{
    if (m_tables.ScanTable.Active())
        m_tables.ScanTable.Clear();
    // The count text is refreshed even when the list was closed and nothing was cleared.
    m_display.SetTransponderCount(TransponderCountText(m_tables.ScanTable));
}
