/*
 * Checks the app's own widgets off-screen: the level bar's clamping, segment count, band colours
 * and drawing, the styled button's colours and pictures in each state, and the Dutch captions on
 * Qt's standard buttons. Widgets are rendered into a white image and single pixels are compared,
 * so the pixel positions follow the sizes each test sets.
 */
#include "LevelBar.h"
#include "QtTexts.h"
#include "StyledButton.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace {

// The white fill comes first because a new QImage holds no defined pixels, so anything the widget
// leaves unpainted reads as white.
QImage render(QWidget &w)
{
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    w.render(&img);
    return img;
}

// An 80 by 100 picture of one colour, so any one pixel shows which picture the button is using.
QPixmap solid(QColor c)
{
    QPixmap p(80, 100);
    p.fill(c);
    return p;
}

} // namespace

class TestAppWidgets : public QObject
{
    Q_OBJECT
private slots:
    void levelBarClampsToItsRange_data();
    void levelBarClampsToItsRange();
    void levelBarLightsSegmentsFromTheBottomInThreeBands();
    void levelBarDrawsOnePixelSegmentsWithGapsAndBevels();
    void startButtonColoursFollowItsState();
    void startButtonShowsThePressedPictureWhileDownAndAfterTheSwap();
    void qtsOwnButtonsSpeakDutch();
};

// The rows cover both ends of the 0 to 230 range and both sides beyond it: 231 and 65535 clamp to
// 230, and -5 clamps to 0.
void TestAppWidgets::levelBarClampsToItsRange_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("position");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("inside") << 117 << 117;
    QTest::newRow("maximum") << 230 << 230;
    QTest::newRow("above") << 231 << 230;
    QTest::newRow("far above") << 65535 << 230;
    QTest::newRow("negative") << -5 << 0;
}

void TestAppWidgets::levelBarClampsToItsRange()
{
    QFETCH(int, value);
    QFETCH(int, position);
    LevelBar bar;
    bar.resize(20, 203);
    bar.setPosition(value);
    QCOMPARE(bar.position(), position);
}

void TestAppWidgets::levelBarLightsSegmentsFromTheBottomInThreeBands()
{
    LevelBar bar;
    bar.resize(20, 203);
    // 203 pixels less two bevels each side leave 197 rows: 99 one-pixel segments and 98 gaps.
    QCOMPARE(bar.segmentCount(), 99);
    QCOMPARE(bar.litSegments(), 0);
    bar.setPosition(230);
    QCOMPARE(bar.litSegments(), 99);
    // The expected counts match position × 99 / 230 rounded to the nearest whole number. 115 gives
    // 49.5, which rounds to 50; 1 gives 0.43, which rounds to 0; 2 gives 0.86, which rounds to 1.
    bar.setPosition(115);
    QCOMPARE(bar.litSegments(), 50);
    bar.setPosition(1);
    QCOMPARE(bar.litSegments(), 0);
    bar.setPosition(2);
    QCOMPARE(bar.litSegments(), 1);

    // With 100 segments, indices 0 to 24 are red, 25 to 54 yellow and 55 upward green. Each colour
    // is at full strength when lit and at 80 hex when dark.
    const int n = 100;
    QCOMPARE(LevelBar::segmentColor(0, n, true), QColor("#FF0000"));
    QCOMPARE(LevelBar::segmentColor(24, n, false), QColor("#800000"));
    QCOMPARE(LevelBar::segmentColor(25, n, true), QColor("#FFFF00"));
    QCOMPARE(LevelBar::segmentColor(54, n, false), QColor("#808000"));
    QCOMPARE(LevelBar::segmentColor(55, n, true), QColor("#00FF00"));
    QCOMPARE(LevelBar::segmentColor(99, n, false), QColor("#008000"));
}

void TestAppWidgets::levelBarDrawsOnePixelSegmentsWithGapsAndBevels()
{
    LevelBar bar;
    bar.resize(20, 203);
    bar.setPosition(115); // half: red and yellow lit, green dark
    const QImage img = render(bar);
    const int x = 10;
    // The lowest segment row sits just above both bottom bevels. From there a segment repeats
    // every 2 rows, one segment row followed by one gap row.
    const int bottom = 203 - 1 - LevelBar::OuterBevel - LevelBar::InnerBevel;
    QCOMPARE(QColor(img.pixel(x, bottom)), QColor("#FF0000"));     // lowest segment, lit red
    QCOMPARE(QColor(img.pixel(x, bottom - 1)), QColor(Qt::black)); // gap
    // Segment k lies at bottom − 2k. At position 115 (50 lit segments), segment 40 is lit yellow
    // and segment 60 is dark green.
    QCOMPARE(QColor(img.pixel(x, bottom - 2 * 40)), QColor("#FFFF00"));
    QCOMPARE(QColor(img.pixel(x, bottom - 2 * 60)), QColor("#008000"));
    QCOMPARE(QColor(img.pixel(x, 3)), QColor("#008000")); // top segment, unlit green
    // Raised outer edge is light at the top left and dark at the bottom right.
    QVERIFY(QColor(img.pixel(0, 0)).lightness() > QColor(img.pixel(19, 202)).lightness());
    // The inner bevel is the other way round.
    QVERIFY(QColor(img.pixel(1, 1)).lightness() < QColor(img.pixel(18, 201)).lightness());
}

// The colours are read from the button's state accessors first, then the button is rendered up, so
// the pixel checks see the resting face and border.
void TestAppWidgets::startButtonColoursFollowItsState()
{
    StyledButton b;
    b.resize(201, 105);
    b.setText(QStringLiteral("Maak verbinding met tester"));
    QCOMPARE(b.faceColor(), QColor("#FFFFFF"));
    QCOMPARE(b.borderColor(), QColor("#D4D4D4"));
    b.setDown(true);
    QCOMPARE(b.faceColor(), QColor("#A3BDE3"));
    QCOMPARE(b.borderColor(), QColor("#A3BDE3"));
    b.setDown(false);

    const QImage img = render(b);
    QCOMPARE(QColor(img.pixel(100, 0)), QColor("#D4D4D4")); // square corner: border to the edge
    QCOMPARE(QColor(img.pixel(0, 0)), QColor("#D4D4D4"));
    QCOMPARE(QColor(img.pixel(190, 10)), QColor("#FFFFFF"));
}

// Going down shows the pressed picture, and a disabled button shows the normal one. After
// showPressedPicture, the red picture stays even though the button is up.
void TestAppWidgets::startButtonShowsThePressedPictureWhileDownAndAfterTheSwap()
{
    StyledButton b;
    b.resize(201, 105);
    b.setPictures(solid(Qt::gray), solid(Qt::red));
    QCOMPARE(b.currentPicture().toImage().pixelColor(0, 0), QColor(Qt::gray));
    b.setDown(true);
    QCOMPARE(b.currentPicture().toImage().pixelColor(0, 0), QColor(Qt::red));
    b.setDown(false);
    b.setEnabled(false);
    QCOMPARE(b.currentPicture().toImage().pixelColor(0, 0), QColor(Qt::gray));
    b.setEnabled(true);

    b.showPressedPicture();
    QCOMPARE(b.currentPicture().toImage().pixelColor(0, 0), QColor(Qt::red));
    // The picture is drawn beside the caption.
    QCOMPARE(render(b).pixelColor(40, 52), QColor(Qt::red));
}

QTEST_MAIN(TestAppWidgets)
void TestAppWidgets::qtsOwnButtonsSpeakDutch()
{
    InstallDutchQtTexts();
    InstallDutchQtTexts(); // a second call changes nothing
    // A standard button box takes its captions from the installed texts, so Open and Cancel must
    // read Openen and Annuleren.
    QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuleren"));
    QCOMPARE(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("Openen"));
}

#include "tst_appwidgets.moc"
