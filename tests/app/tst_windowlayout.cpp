// Where the window puts its parts, at which sizes and in which fonts.
#include "ClickableImage.h"
#include "LevelBar.h"
#include "StyledButton.h"
#include "TopPanel.h"
#include "UnMain.h"
#include "WindowPart.h"

#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

namespace {

// Builds a port source that returns the given names on every call; an empty list gives a window
// with no port to choose.
TFrmTavrel::PortSource ports(QStringList names)
{
    return [names] { return names; };
}

} // namespace

class TestWindowLayout : public QObject
{
    Q_OBJECT
private slots:
    void wideScreenKeepsLogoAndCounterAtTheRightEdge();
    void textsUseTheirPixelSizesInAnInstalledFont_data();
    void textsUseTheirPixelSizesInAnInstalledFont();
    void statusPanelsKeepTheirWidths();
    void gridsShowTheirColumns();
    void riderGridWidthAndRaceColumnCanBeSet();
};

// At a narrow and a wide width the top panel spans the window at 217 pixels high, the logo and
// transponder count keep fixed gaps to its right edge, and every control on the left keeps the
// same geometry.
void TestWindowLayout::wideScreenKeepsLogoAndCounterAtTheRightEdge()
{
    TFrmTavrel w(nullptr, ports({}));
    auto *panel = part<TopPanel>(w, "AdvPanel1");
    auto *logo = part<QLabel>(w, "Image4");
    auto *count = part<QLabel>(w, "TransponderCount");
    auto *riderName = part<QLabel>(w, "RiderName");
    w.show();
    for (int width : {1082, 1920}) {
        w.resize(width, 1000);
        QTRY_COMPARE(panel->width(), width);
        QCOMPARE(panel->height(), 217);
        // QRect::right() is x + width - 1, so this is the free pixels after the logo: at width
        // 1082 its right() must be 1073, which puts its left edge at 969 for its 105 pixels.
        QCOMPARE(panel->width() - logo->geometry().right() - 1, 8);
        QCOMPARE(logo->size(), QSize(105, 105));
        QCOMPARE(panel->width() - count->geometry().right() - 1, 19);
        QVERIFY(count->width() >= 311);
        QCOMPARE(count->y(), 148);
        // These geometries are the same at both widths; only the right-aligned logo and count move
        // with the panel edge.
        QCOMPARE(part<StyledButton>(w, "BtnTransponderCheck")->geometry(), QRect(648, 8, 201, 105));
        QCOMPARE(part<QComboBox>(w, "ComboBox1")->geometry(), QRect(648, 119, 145, 23));
        QCOMPARE(part<ClickableImage>(w, "Image1")->geometry(), QRect(798, 119, 24, 24));
        QCOMPARE(part<LevelBar>(w, "VrLevelBar1")->geometry(), QRect(14, 8, 20, 203));
        QCOMPARE(part<QLabel>(w, "ImgBatteryLow")->geometry(), QRect(40, 8, 128, 128));
        QCOMPARE(riderName->pos(), QPoint(200, 26));
        QCOMPARE(part<QLabel>(w, "RiderBIB")->pos(), QPoint(200, 77));
        QCOMPARE(part<QLabel>(w, "LastTransponderCode")->pos(), QPoint(48, 166));
        QCOMPARE(part<QLabel>(w, "RiderCount")->pos(), QPoint(696, 196));
    }
    // The count label grows with its text and never cuts it off.
    count->setText(QStringLiteral("Aantal Transponders: 123456"));
    // QTRY because the layout adjusts to the new text on a later event pass, not inside setText.
    QTRY_VERIFY(count->width() >= count->sizeHint().width());
    QCOMPARE(panel->width() - count->geometry().right() - 1, 19);
    // An empty label takes no room, also once cleared.
    QCOMPARE(riderName->size(), QSize(0, 0));
    riderName->setText(QStringLiteral("Marianne Vos"));
    QTRY_COMPARE(riderName->size(), riderName->sizeHint());
    riderName->setText(QString());
    QTRY_COMPARE(riderName->size(), QSize(0, 0));
}

// Expected pixel size and boldness per widget; "FrmTavrel" names the window itself, which the test
// matches by objectName.
void TestWindowLayout::textsUseTheirPixelSizesInAnInstalledFont_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::newRow("window") << "FrmTavrel" << 12 << false;
    QTest::newRow("rider name") << "RiderName" << 32 << true;
    QTest::newRow("rider bib") << "RiderBIB" << 32 << true;
    QTest::newRow("code") << "LastTransponderCode" << 32 << true;
    QTest::newRow("transponder count") << "TransponderCount" << 27 << true;
    QTest::newRow("rider count") << "RiderCount" << 12 << false;
    QTest::newRow("start button") << "BtnTransponderCheck" << 11 << false;
    QTest::newRow("scan grid") << "DBGrid1" << 12 << false;
    QTest::newRow("rider grid") << "DBGrid2" << 12 << false;
}

void TestWindowLayout::textsUseTheirPixelSizesInAnInstalledFont()
{
    QFETCH(QString, name);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    TFrmTavrel w(nullptr, ports({}));
    // The window is not its own child, so findChild cannot return it; its objectName is compared
    // first.
    QWidget *widget = name == w.objectName() ? &w : w.findChild<QWidget *>(name);
    QVERIFY(widget);
    // QFontInfo reports the font actually resolved, so pixel size, boldness and family are what
    // the text is drawn with, not only what was asked for.
    const QFontInfo info(widget->font());
    QCOMPARE(info.pixelSize(), pixels);
    QCOMPARE(info.bold(), bold);
    // Segoe UI on Windows; elsewhere the fallback must be a real installed face, not whatever
    // the font system substitutes for an unknown name.
    QVERIFY2(widget->font().families().contains(info.family()), qPrintable(info.family()));
}

// Panels 0 to 2 keep fixed widths at either window width, while the last one stretches to end
// within 30 pixels of the right edge.
void TestWindowLayout::statusPanelsKeepTheirWidths()
{
    TFrmTavrel w(nullptr, ports({}));
    w.show();
    for (int width : {900, 1920}) {
        w.resize(width, 700);
        QTRY_COMPARE(w.width(), width);
        QCOMPARE(w.StatusPanel(0)->width(), 150);
        QCOMPARE(w.StatusPanel(1)->width(), 100);
        QCOMPARE(w.StatusPanel(2)->width(), 250);
        QVERIFY(w.StatusPanel(3)->geometry().right() > width - 30);
        QCOMPARE(part<QStatusBar>(w, "StatusBar1")->height(), 19);
    }
}

// The scan grid is checked by its model's header titles; the rider grid is checked in visual order
// with hidden sections skipped, so the check covers what a user sees.
void TestWindowLayout::gridsShowTheirColumns()
{
    TFrmTavrel w(nullptr, ports({}));
    QAbstractItemModel *scans = part<QTableView>(w, "DBGrid1")->model();
    QStringList titles;
    for (int c = 0; c < scans->columnCount(); ++c)
        titles << scans->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"transpondercode", "lastscan", "BatteryOK", "signal", "hits",
                                  "BIB", "ScanRemark"}));
    // Wider columns for more characters.
    QVERIFY(part<QTableView>(w, "DBGrid1")->columnWidth(1) >
            part<QTableView>(w, "DBGrid1")->columnWidth(4));

    QHeaderView *header = part<QTableView>(w, "DBGrid2")->horizontalHeader();
    QAbstractItemModel *riders = part<QTableView>(w, "DBGrid2")->model();
    QStringList shown;
    QList<int> widths;
    for (int visual = 0; visual < header->count(); ++visual) {
        // Sections can be moved, so each visual position is mapped to its model column before its
        // title and width are read.
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        shown << riders->headerData(logical, Qt::Horizontal).toString();
        widths << header->sectionSize(logical);
    }
    QCOMPARE(shown, (QStringList{"Race", "Nr.", "Naam", "Check"}));
    QCOMPARE(widths, (QList<int>{75, 43, 207, 58}));
}

// Setting the rider grid width moves the splitter: the scan grid gets what is left minus the
// handle, so for instance a 1380-pixel scan grid with a 4-pixel handle shrinks to 886.
void TestWindowLayout::riderGridWidthAndRaceColumnCanBeSet()
{
    TFrmTavrel w(nullptr, ports({}));
    auto *scans = part<QTableView>(w, "DBGrid1");
    auto *riders = part<QTableView>(w, "DBGrid2");
    auto *splitter = part<QSplitter>(w, "Splitter2");
    w.resize(1400, 800);
    w.show();
    // Widths only settle once the window is exposed and laid out, so `full` is read after this.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int full = scans->width();

    // The rider grid must be visible for the splitter to give it room.
    riders->show();
    w.SetRiderGridWidth(490);
    QTRY_COMPARE(riders->width(), 490);
    QTRY_COMPARE(scans->width(), full - 490 - splitter->handleWidth());
    w.SetRaceColumnVisible(false);
    QVERIFY(!w.RaceColumnVisible());
    // A width set while the race column is hidden is still applied exactly.
    w.SetRiderGridWidth(355);
    QTRY_COMPARE(riders->width(), 355);

    // Hidden again, the scan grid takes the whole width back.
    riders->hide();
    QTRY_COMPARE(scans->width(), full);
    riders->show();
    // Shown again, the rider grid returns to the last width set.
    QTRY_COMPARE(riders->width(), 355);
}

QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
