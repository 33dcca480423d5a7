#include "RiderLinker.h"

#include "TransponderCode.h"

namespace {

const QString kQuestionHeader = QStringLiteral("Onbekende transponder");
const QString kQuestionText = QStringLiteral("Deze transponder is niet gekoppeld aan een renner.") +
                              QStringLiteral("\r\n Wil je deze koppelen?");
const QString kKeypadHeader = QStringLiteral("Rugnummer");

// A rider table that is not open holds no rider to find.
bool locateRider(MemTable &riders, const QString &column, const QVariant &value)
{
    return riders.Active() && riders.Locate(column, value);
}

// Makes the scan row of the code current; false when the code has no row (its row could not be
// stored). A closed scan list fails here.
bool locateScan(MemTable &scans, const QString &code)
{
    return scans.Locate(QStringLiteral("transpondercode"), StoredTransponderCode(scans, code));
}

} // namespace

RiderLinker::RiderLinker(WorkingTables &tables, ScanDisplay &display, Dialogs &dialogs)
    : m_tables(tables), m_display(display), m_dialogs(dialogs)
{
}

void RiderLinker::LookUp(const QString &code)
{
    MemTable &links = m_tables.TableTransponder;
    if (links.RecordCount() == 0)
        return;
    if (links.Locate(QStringLiteral("transpondercode"), StoredTransponderCode(links, code)))
        knownTransponder(code, links.FieldByName(QStringLiteral("RiderID")).AsInteger());
    else
        unknownTransponder(code);
}

void RiderLinker::knownTransponder(const QString &code, int riderId)
{
    MemTable &riders = m_tables.TableRider;
    MemTable &scans = m_tables.ScanTable;
    if (!locateRider(riders, QStringLiteral("id"), riderId))
        return;
    try {
        riders.Edit();
        riders.FieldByName(QStringLiteral("checked")).SetAsString(QStringLiteral("OK"));
        riders.Post();
        m_display.SetRiderName(riders.FieldByName(QStringLiteral("RiderName")).AsString());
        m_display.SetRiderBIB(riders.FieldByName(QStringLiteral("BIB")).AsString());
        // The current scan row is another code's when this code's row could not be stored.
        if (locateScan(scans, code)) {
            scans.Edit();
            try {
                scans.FieldByName(QStringLiteral("bib"))
                    .SetAsVariant(riders.FieldByName(QStringLiteral("BIB")).AsVariant());
                scans.Post();
            } catch (const std::exception &) {
                scans.Cancel();
            }
        }
    } catch (const std::exception &) {
        riders.Cancel();
    }
}

void RiderLinker::unknownTransponder(const QString &code)
{
    if (m_dialogs.ShowNotification(kQuestionHeader, kQuestionText, 1, true) != 1)
        return;
    const TNumericInPutResult number =
        m_dialogs.ShowNumericInput(QString(), false, false, kKeypadHeader);
    if (!number.valid)
        return;

    MemTable &riders = m_tables.TableRider;
    MemTable &scans = m_tables.ScanTable;
    if (!locateRider(riders, QStringLiteral("BIB"), number.input))
        return;
    try {
        riders.Edit();
        riders.FieldByName(QStringLiteral("checked")).SetAsString(QStringLiteral("NEW"));
        riders.Post();
        // Other codes may have been scanned while the dialogs were open: find this code's row
        // again. A closed scan list fails here and ends the rider edit.
        if (locateScan(scans, code)) {
            scans.Edit();
            try {
                scans.FieldByName(QStringLiteral("bib"))
                    .SetAsVariant(riders.FieldByName(QStringLiteral("BIB")).AsVariant());
                scans.FieldByName(QStringLiteral("ScanRemark"))
                    .SetAsString(QString::fromLatin1(NewTransponderRemark));
                scans.Post();
            } catch (const std::exception &) {
                scans.Cancel();
            }
        }
        m_display.SetRiderName(riders.FieldByName(QStringLiteral("RiderName")).AsString());
        m_display.SetRiderBIB(riders.FieldByName(QStringLiteral("BIB")).AsString());
    } catch (const std::exception &) {
        riders.Cancel();
    }
}
