// Pictures of the main window for reviewing its look: the start state at the design size and
// on a full-HD screen, and the same screen in use with riders, scans and the log shown.
//
//   tavrel_screenshot <folder>

#include "ClickableImage.h"
#include "LevelBar.h"
#include "ScanProcessor.h"
#include "StyledButton.h"
#include "TesterController.h"
#include "UnMain.h"
#include "WindowPart.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <cstdio>

namespace {

// Sizes the window so the area below the menu bar is `client`, adding the menu bar's hinted height
// to the height. The 300 ms wait lets the shown window lay out and paint before the grab. A failed
// save is reported on stderr and returns false; a successful one prints the path on stdout.
bool shoot(TFrmTavrel &w, QSize client, const QString &path)
{
    w.resize(client.width(), client.height() + w.menuBar()->sizeHint().height());
    w.show();
    QTest::qWait(300);
    if (!w.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Fills the tables and labels of an in-use screen by hand, with no tester and no import. Six
// riders and three scans are written straight into the tables, and the labels, level bar, button
// and log are set to values that match them.
void fillSample(TFrmTavrel &w)
{
    WorkingTables &t = w.Tables();
    struct Rider
    {
        int bib;
        const char *name, *race, *checked;
    } riders[] = {
        {12, "Jan de Vries", "Elite", "OK"},       {14, "Pieter Bakker", "Elite", ""},
        {27, "Sanne Visser", "Dames", "NEW"},      {31, "Kees Mulder", "Masters 40+", "OK"},
        {5, "Lotte van Dijk", "Nieuwelingen", ""}, {8, "Bram Smit", "Junioren", ""}};
    // The table is opened before the first Insert, and each rider is one Insert, field settings
    // and Post; ids count up from 1.
    t.TableRider.Open();
    int id = 1;
    for (const Rider &r : riders) {
        t.TableRider.Insert();
        t.TableRider.FieldByName(QStringLiteral("id")).SetAsInteger(id++);
        t.TableRider.FieldByName(QStringLiteral("BIB")).SetAsInteger(r.bib);
        t.TableRider.FieldByName(QStringLiteral("Ridername"))
            .SetAsString(QString::fromUtf8(r.name));
        t.TableRider.FieldByName(QStringLiteral("RaceName")).SetAsString(QString::fromUtf8(r.race));
        t.TableRider.FieldByName(QStringLiteral("checked"))
            .SetAsString(QString::fromUtf8(r.checked));
        t.TableRider.Post();
    }
    t.ScanTable.Open();
    // Scan times step back one minute per row from now (0, -60 and -120 seconds). Only the second
    // scan (i = 1) gets BatteryOK false; signals are 120, 140 and 160, and hits are 1 to 3.
    const QDateTime now = QDateTime::currentDateTime();
    const char *codes[] = {"KX-27341", "NB-90112", "HT-44820"};
    for (int i = 0; i < 3; ++i) {
        t.ScanTable.Insert();
        t.ScanTable.FieldByName(QStringLiteral("transpondercode"))
            .SetAsString(QString::fromLatin1(codes[i]));
        t.ScanTable.FieldByName(QStringLiteral("lastscan")).SetAsDateTime(now.addSecs(-60 * i));
        t.ScanTable.FieldByName(QStringLiteral("BatteryOK")).SetAsBoolean(i != 1);
        t.ScanTable.FieldByName(QStringLiteral("signal")).SetAsInteger(120 + 20 * i);
        t.ScanTable.FieldByName(QStringLiteral("hits")).SetAsInteger(i + 1);
        // riders[i].bib ties scan i to rider i, so the three scans carry bibs 12, 14 and 27.
        t.ScanTable.FieldByName(QStringLiteral("BIB")).SetAsInteger(riders[i].bib);
        t.ScanTable.Post();
    }
    // The grid and the count label are shown directly, and the width is set to 490, the value the
    // import tests expect when the race column is visible.
    part<QTableView>(w, "DBGrid2")->show();
    w.SetRiderGridWidth(490);
    part<QLabel>(w, "RiderCount")->setText(QStringLiteral("Aantal renners: 6"));
    part<QLabel>(w, "RiderCount")->show();
    part<QLabel>(w, "TransponderCount")->setText(QStringLiteral("Aantal Transponders: 3"));
    part<QLabel>(w, "LastTransponderCode")->setText(QStringLiteral("KX-27341"));
    part<QLabel>(w, "RiderName")->setText(QStringLiteral("Jan de Vries"));
    part<QLabel>(w, "RiderBIB")->setText(QStringLiteral("12"));
    // ShowBattery is reached through the window's ScanDisplay base.
    static_cast<ScanDisplay &>(w).ShowBattery(ScanDisplay::Battery::Good);
    // 160 on a bar whose range the widget tests put at 0 to 230.
    part<LevelBar>(w, "VrLevelBar1")->setPosition(160);
    // The caption and the pressed picture are set to the look the button has while checking runs.
    part<StyledButton>(w, "BtnTransponderCheck")->setText(QStringLiteral("Stop controleren"));
    part<StyledButton>(w, "BtnTransponderCheck")->showPressedPicture();
    w.SetLogVisible(true);
    part<QPlainTextEdit>(w, "TransponderLog")
        ->appendPlainText(QStringLiteral("Deelnemer 431 overgeslagen: geen transponder"));
}

// A start list as an import leaves it, a few transponders scanned (two with a low battery, one
// of nobody's), and the check overview opened from the menu beside the maximised window.
bool shootOverview(const QString &dir)
{
    // The port lister returns only COM3, so the port box is filled without asking the system for
    // ports.
    TFrmTavrel w(nullptr, [] { return QStringList{QStringLiteral("COM3")}; });
    WorkingTables &t = w.Tables();
    struct Rider
    {
        int bib;
        const char *name, *race, *license, *code;
    } riders[] = {{12, "Jan de Vries", "Elite", "EL-1012", "KX-27341"},
                  {14, "Pieter Bakker", "Elite", "EL-1014", "KX-27342"},
                  {21, "Tom Jansen", "Elite", "EL-1021", "KX-27343"},
                  {27, "Sanne Visser", "Dames", "DA-2027", "NB-90112"},
                  {28, "Eva de Boer", "Dames", "DA-2028", "NB-90113"},
                  {31, "Kees Mulder", "Masters 40+", "MA-3031", "HT-44820"},
                  {33, "Henk Smit", "Masters 40+", "MA-3033", "HT-44821"},
                  {35, "Rob Peters", "Masters 40+", "", "HT-44822"}};
    t.TableRider.Open();
    t.TableTransponder.Open();
    // Each rider gets one transponder row whose riderid is that rider's id. id is bumped only when
    // the transponder row is written, so both rows of a pair share it.
    int id = 1;
    for (const Rider &r : riders) {
        t.TableRider.Insert();
        t.TableRider.FieldByName(QStringLiteral("id")).SetAsInteger(id);
        t.TableRider.FieldByName(QStringLiteral("BIB")).SetAsInteger(r.bib);
        t.TableRider.FieldByName(QStringLiteral("Ridername"))
            .SetAsString(QString::fromUtf8(r.name));
        t.TableRider.FieldByName(QStringLiteral("RaceName")).SetAsString(QString::fromUtf8(r.race));
        t.TableRider.FieldByName(QStringLiteral("license"))
            .SetAsString(QString::fromUtf8(r.license));
        t.TableRider.Post();
        t.TableTransponder.Insert();
        t.TableTransponder.FieldByName(QStringLiteral("transpondercode"))
            .SetAsString(QString::fromLatin1(r.code));
        t.TableTransponder.FieldByName(QStringLiteral("riderid")).SetAsInteger(id++);
        t.TableTransponder.Post();
    }
    // The rider view is rebuilt with the race column shown before the window is sized and shown.
    w.UpdateRiderListView(RaceColumn::Shown);
    // Full-HD width, and 1080 less 19 for the height, the same size main uses.
    w.resize(1920, 1080 - 19);
    w.show();
    QTest::qWait(300);
    // The scan table is opened first, and the lines then go through the processor as tester lines,
    // so the scan rows come from the same path a connected tester uses.
    t.ScanTable.Open();
    ScanProcessor &scans = w.Tester().Processor();
    for (const char *line : {"#x,1,KX-27341,150,0", "#x,1,NB-90112,120,1", "#x,1,HT-44820,170,0",
                             "#x,1,KX-27343,90,1"})
        scans.ProcessTesterLine(QString::fromLatin1(line));
    // Triggering the menu action opens the overview window; the 500 ms wait lets it appear before
    // both grabs.
    part<QAction>(w, "MenuItemCheckOverview")->trigger();
    QTest::qWait(500);
    auto *overview = part<QWidget>(w, "FrmCheckOverview");
    const QString path = dir + QStringLiteral("/tavrel-check-overview.png");
    const QString screenPath = dir + QStringLiteral("/tavrel-check-overview-screen.png");
    // Both the overview widget and the whole screen it is on are grabbed. && skips the screen grab
    // when the first save fails, and the error message names only the first path.
    const bool ok =
        overview->grab().save(path) && overview->screen()->grabWindow(0).save(screenPath);
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n%s\n", qPrintable(path), qPrintable(screenPath));
    return ok;
}

} // namespace

// Takes the output folder from the first argument, or the current folder, and creates it if it is
// missing.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    // Each result is folded in with &=, so one failed save does not stop the other shots but still
    // makes the exit code 1.
    bool ok = true;
    {
        TFrmTavrel w(nullptr, [] { return QStringList{QStringLiteral("COM3")}; });
        ok &= shoot(w, {1082, 646}, dir + QStringLiteral("/tavrel-1082x646.png"));
        ok &= shoot(w, {1920, 1080 - 19}, dir + QStringLiteral("/tavrel-1920x1080.png"));
    }
    {
        TFrmTavrel w(nullptr, [] { return QStringList{QStringLiteral("COM3")}; });
        fillSample(w);
        ok &= shoot(w, {1920, 1080 - 19}, dir + QStringLiteral("/tavrel-1920x1080-in-use.png"));
        ok &= shoot(w, {1082, 646}, dir + QStringLiteral("/tavrel-1082x646-in-use.png"));
    }
    ok &= shootOverview(dir);
    return ok ? 0 : 1;
}
