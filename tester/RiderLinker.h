#pragma once

#include "Dialogs.h"
#include "ScanDisplay.h"
#include "WorkingTables.h"

// The rider of a newly scanned transponder. A linked code marks its rider "OK" and shows name
// and start number; an unknown code asks whether to link it, takes a start number from the
// keypad and marks that rider "NEW". The link itself is not stored: the rider's mark and the
// scan row's BIB and remark are the record of it.
//
// The question and the keypad are modal, and the tester keeps being served while they are
// open, so other codes may be processed (and linked) in between. Nothing here relies on the
// current scan row: the code's row is found by its code, and nothing is written when it has
// none.
class RiderLinker
{
public:
    static constexpr const char *NewTransponderRemark = "New transponder";

    RiderLinker(WorkingTables &tables, ScanDisplay &display, Dialogs &dialogs);

    // Run for a new transponder when links exist, with the code as the tester sent it.
    void LookUp(const QString &code);

private:
    void knownTransponder(const QString &code, int riderId);
    void unknownTransponder(const QString &code);

    WorkingTables &m_tables;
    ScanDisplay &m_display;
    Dialogs &m_dialogs;
};
