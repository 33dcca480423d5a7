// The window's parts as the officials know them: components, menu, top panel, grids, status
// bar, and the wiring of their events to the handlers in UnMain.cpp.

#include "UnMain.h"

#include "RiderLinker.h"

#include "CheckOverview.h"
#include "ClickableImage.h"
#include "ColumnTitleProxy.h"
#include "Fonts.h"
#include "GridLink.h"
#include "GridStyle.h"
#include "HandlerGuard.h"
#include "LevelBar.h"
#include "SerialLink.h"
#include "StyledButton.h"
#include "TableModel.h"
#include "TesterController.h"
#include "TopPanel.h"
#include "XMLDocument.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSerialPort>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Fixed height of the top panel; the level bar placed below runs from y 8 to 8 + 203 = 211, so it
// ends 6 pixels above the panel's bottom edge.
const int TopPanelHeight = 217;
// Applied with setFixedHeight in createStatusBar, so the bar keeps this height whatever the
// panels' fonts ask for.
const int StatusBarHeight = 19;

// The parent takes ownership of the label, and only its top-left corner is set here: the size
// comes from the label itself or from the panel's autoSize calls at the end of createTopPanel.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QFont &font,
                  int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->move(x, y);
    return label;
}

// An empty resource leaves the label without a pixmap, so the picture can be loaded later;
// LoadBatteryPictures tests for exactly that null pixmap.
QLabel *makePicture(QWidget *parent, const QString &name, const QString &resource, QRect geometry)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    if (!resource.isEmpty())
        label->setPixmap(QPixmap(resource));
    return label;
}

QAction *makeAction(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

// Precondition: parentMenu must be a QMenuBar or a QMenu; a bar gets a top-level menu, anything
// else is cast to QMenu and gets a submenu. The name goes on both the menu and its menuAction, so
// a lookup by name finds one or the other.
QMenu *makeMenu(QWidget *parentMenu, const QString &name, const QString &caption)
{
    QMenu *menu = nullptr;
    if (auto *bar = qobject_cast<QMenuBar *>(parentMenu))
        menu = bar->addMenu(caption);
    else
        menu = static_cast<QMenu *>(parentMenu)->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

// The grid is made without a parent; it is owned once a splitter takes it in createGrids. Double
// click is left out of the edit triggers so that DBGrid2's doubleClicked handler in
// connectHandlers is not preceded by an editor.
QTableView *makeGrid(const QString &name, QAbstractItemModel *model)
{
    auto *grid = new QTableView;
    grid->setObjectName(name);
    grid->setModel(model);
    StyleGrid(grid);
    // As a data grid: a click on the selected cell, F2 or typing opens the editor; a double
    // click stays free for the grid's own handler.
    grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    return grid;
}

} // namespace

// The order matters: the serial port must exist before SerialLink wraps it, and the link before
// TesterController takes a reference to it. Both timers are only configured, 500 ms and 5000 ms;
// none of the code here starts them, SetReadTimerEnabled and SetScreenTimerEnabled do.
// m_checkOverview must exist before createStatusBar connects to it.
void TFrmTavrel::createComponents()
{
    ReadTimer = new QTimer(this);
    ReadTimer->setObjectName(QStringLiteral("ReadTimer"));
    ReadTimer->setInterval(500);
    ScreenTimer = new QTimer(this);
    ScreenTimer->setObjectName(QStringLiteral("ScreenTimer"));
    ScreenTimer->setInterval(5000);

    VaComm1 = new QSerialPort(this);
    VaComm1->setObjectName(QStringLiteral("VaComm1"));
    m_link = std::make_unique<SerialLink>(VaComm1);
    m_tester = std::make_unique<TesterController>(m_tables, *this, *m_link);
    // A new transponder's rider: shown when linked, else offered for linking by start number.
    m_riderLinker = std::make_unique<RiderLinker>(m_tables, *this, *this);
    // The lambda reads m_riderLinker when a code is looked up, not when it is installed, so the
    // linker must stay alive as long as the processor can call it.
    m_tester->Processor().SetRiderLookup(
        [this](const QString &code) { m_riderLinker->LookUp(code); });

    m_xmlDocument = std::make_unique<TXMLDocument>();
    m_checkOverview = std::make_unique<CheckOverview>(m_tables);
}

// The file dialogs are built when first used: building one costs as much as the rest of the
// window, and the window must be on screen at once.
QFileDialog *TFrmTavrel::openDialog()
{
    // Built on the first call and reused after that, so the folder the user last browsed stays
    // with the dialog; ChooseOpenFile overwrites the title, filters and directory on every use.
    if (!OpenDialog1) {
        OpenDialog1 = new QFileDialog(this);
        OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
        OpenDialog1->setWindowTitle(QStringLiteral("Selecteer DRAV-Orbits 4 Bestand"));
        OpenDialog1->setFileMode(QFileDialog::ExistingFile);
        OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
        OpenDialog1->setNameFilters(
            {QStringLiteral("xml-bestanden (*.xml)"), QStringLiteral("Alle bestanden (*.*)")});
    }
    return OpenDialog1;
}

QFileDialog *TFrmTavrel::saveDialog()
{
    // With DontConfirmOverwrite the dialog itself asks nothing when an existing file is chosen; a
    // name typed without a suffix gets .xlsx added.
    if (!SaveDialog1) {
        SaveDialog1 = new QFileDialog(this);
        SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
        SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog1->setNameFilters(
            {QStringLiteral("Excel bestanden (*.xlsx)"), QStringLiteral("Alle bestanden (*.*)")});
        SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));
        SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    }
    return SaveDialog1;
}

// menuBar() returns the main window's own bar, creating it on first call. The four top menus
// appear in the order they are added here: Bestand, Transponder, Renners, Over.
void TFrmTavrel::createMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    MenuMain = makeMenu(MainMenu1, QStringLiteral("MenuMain"), QStringLiteral("Bestand"));
    MenuItemLoadData =
        makeAction(MenuMain, QStringLiteral("MenuItemLoadData"), QStringLiteral("Gegevens Openen"));
    MenuitemSaveData = makeAction(MenuMain, QStringLiteral("MenuitemSaveData"),
                                  QStringLiteral("Gegevens Opslaan"));
    // Works on the recovery copies of the run's session (AttachSession enables it).
    MenuItemRestorePrevious = makeAction(MenuMain, QStringLiteral("MenuItemRestorePrevious"),
                                         QStringLiteral("Vorige sessie terugzetten"));
    // Stays disabled until AttachSession turns it on, so without a session the item can never
    // fire.
    MenuItemRestorePrevious->setEnabled(false);
    N1 = MenuMain->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    MenuItemExit =
        makeAction(MenuMain, QStringLiteral("MenuItemExit"), QStringLiteral("Afsluiten"));

    MenuTransponder =
        makeMenu(MainMenu1, QStringLiteral("MenuTransponder"), QStringLiteral("Transponder"));
    MenuItemExport = makeAction(MenuTransponder, QStringLiteral("MenuItemExport"),
                                QStringLiteral("Gescande transponders exporteren"));
    MenuItemClearScanned = makeAction(MenuTransponder, QStringLiteral("MenuItemClearScanned"),
                                      QStringLiteral("Wis gescande transponder historie"));
    MenuitemLogging = makeAction(MenuTransponder, QStringLiteral("MenuitemLogging"),
                                 QStringLiteral("Toon logfile"));
    // Starts unchecked to match TransponderLog, which createGrids hides.
    MenuitemLogging->setCheckable(true);
    MenuitemLogging->setChecked(false);
    MenuItemCheckOverview = makeAction(MenuTransponder, QStringLiteral("MenuItemCheckOverview"),
                                       QStringLiteral("Controle-overzicht"));

    MenuParticipant =
        makeMenu(MainMenu1, QStringLiteral("MenuParticipant"), QStringLiteral("Renners"));
    // Despite its name this is a submenu, made through makeMenu's QMenu branch; the three import
    // actions below hang from it.
    MenuItemImport = makeMenu(MenuParticipant, QStringLiteral("MenuItemImport"),
                              QStringLiteral("Renners inlezen"));
    MenuItemOrbits4 = makeAction(MenuItemImport, QStringLiteral("MenuItemOrbits4"),
                                 QStringLiteral("Orbits 4 bestand (xml)"));
    MenuItemImportRiderWielrendata =
        makeAction(MenuItemImport, QStringLiteral("MenuItemImportRiderWielrendata"),
                   QStringLiteral("Wielrendata (csv)"));
    MenuItemImportRiderRaceDirector =
        makeAction(MenuItemImport, QStringLiteral("MenuItemImportRiderRaceDirector"),
                   QStringLiteral("Race Director (json)"));
    MenuItemRiderClear = makeAction(MenuParticipant, QStringLiteral("MenuItemRiderClear"),
                                    QStringLiteral("Renners verwijderen"));

    MenuAbout = makeMenu(MainMenu1, QStringLiteral("MenuAbout"), QStringLiteral("Over"));
    MenuitemUpdate = makeAction(MenuAbout, QStringLiteral("MenuitemUpdate"),
                                QStringLiteral("Controleren op update"));
}

// The panel gets no parent here; its children are placed at fixed design coordinates inside its
// fixed height.
void TFrmTavrel::createTopPanel()
{
    AdvPanel1 = new TopPanel;
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setFixedHeight(TopPanelHeight);

    VrLevelBar1 = new LevelBar(AdvPanel1);
    VrLevelBar1->setObjectName(QStringLiteral("VrLevelBar1"));
    VrLevelBar1->setGeometry(14, 8, 20, 203);
    // A position above 230 is beyond the bar's top; how LevelBar treats that is up to setPosition.
    VrLevelBar1->setRange(0, 230);

    // Stacked in this order: the later picture lies on top of the earlier ones.
    // The good and low pictures are hidden until a scan; they are loaded after the first paint.
    ImgBatteryIdle = makePicture(AdvPanel1, QStringLiteral("ImgBatteryIdle"),
                                 QStringLiteral(":/artwork/battery_idle.png"), {40, 8, 128, 128});
    // Same rectangle as the idle picture. Since they are created later they lie over it, so hiding
    // both lets the idle battery show through.
    ImgBatteryGood = makePicture(AdvPanel1, QStringLiteral("ImgBatteryGood"), {}, {40, 8, 128, 128});
    ImgBatteryLow = makePicture(AdvPanel1, QStringLiteral("ImgBatteryLow"), {}, {40, 8, 128, 128});

    const QFont big = TavrelFont(32, true);
    // Empty until the first scan.
    RiderName = makeLabel(AdvPanel1, QStringLiteral("RiderName"), {}, big, 200, 26);
    RiderBIB = makeLabel(AdvPanel1, QStringLiteral("RiderBIB"), {}, big, 200, 77);
    LastTransponderCode =
        makeLabel(AdvPanel1, QStringLiteral("LastTransponderCode"), {}, big, 48, 166);

    BtnTransponderCheck = new StyledButton(AdvPanel1);
    BtnTransponderCheck->setObjectName(QStringLiteral("BtnTransponderCheck"));
    // Right column: the button occupies y 8 to 113, and the port box below starts at 119, leaving
    // a 6-pixel gap.
    BtnTransponderCheck->setGeometry(648, 8, 201, 105);
    BtnTransponderCheck->setText(QStringLiteral("Start controleren transponders"));
    BtnTransponderCheck->setPictures(QPixmap(QStringLiteral(":/artwork/start_grey.png")),
                                     QPixmap(QStringLiteral(":/artwork/start_red.png")));

    ComboBox1 = new QComboBox(AdvPanel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Typing a port name must not add it to the list of ports the system reported.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Its right edge is at 648 + 145 = 793, and the refresh icon starts at 798, 5 pixels further
    // right.
    ComboBox1->setGeometry(648, 119, 145, 23);

    Image1 = new ClickableImage(AdvPanel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(798, 119, 24, 24);
    Image1->setPixmap(QPixmap(QStringLiteral(":/artwork/refresh.png")));
    Image1->setToolTip(QStringLiteral("Beschikbare aansluitingen vernieuwen"));
    Image1->setCursor(Qt::PointingHandCursor);

    Image4 = new QLabel(AdvPanel1);
    Image4->setObjectName(QStringLiteral("Image4"));
    // 105 by 105, the same as the stored logo, so centring needs no scaling.
    Image4->setGeometry(969, 8, 105, 105);
    Image4->setAlignment(Qt::AlignCenter);
    // The logo is stored at the size shown (the window icon is set after the first paint).
    Image4->setPixmap(QPixmap(QStringLiteral(":/artwork/logo_105.png")));

    TransponderCount =
        makeLabel(AdvPanel1, QStringLiteral("TransponderCount"),
                  QStringLiteral("Aantal Transponders: ---"), TavrelFont(27, true), 752, 148);
    // Design size; autoSize below may widen it but never makes it narrower than this.
    TransponderCount->resize(311, 37);
    RiderCount = makeLabel(AdvPanel1, QStringLiteral("RiderCount"),
                           QStringLiteral("Aantal renners: ---"), TavrelFont(12), 696, 196);
    // Hidden until SetRiderCount is called with visible set.
    RiderCount->hide();

    AdvPanel1->anchorRight(Image4);
    AdvPanel1->anchorRight(TransponderCount);
    AdvPanel1->autoSize(RiderName);
    AdvPanel1->autoSize(RiderBIB);
    AdvPanel1->autoSize(LastTransponderCode);
    AdvPanel1->autoSize(RiderCount);
    // Design size, but never narrower than its text: a wider fallback font or a large count
    // must not cut the number off. It keeps its right edge and grows to the left.
    AdvPanel1->autoSize(TransponderCount, QSize(311, 37));
}

// Builds the scan grid and the rider grid over their models, then nests them in splitters:
// Splitter2 holds the two grids side by side, and Splitter1 stacks that over the log. It needs
// m_tables already filled with its columns, because FindColumn and columnCount are read here.
void TFrmTavrel::createGrids()
{
    dsScanTable = new TableModel(&m_tables.ScanTable, this);
    dsScanTable->setObjectName(QStringLiteral("dsScanTable"));
    dsScanTable->setEditable(true);
    DBGrid1 = makeGrid(QStringLiteral("DBGrid1"), dsScanTable);
    {
        const QFontMetrics fm(DBGrid1->font());
        const QFontMetrics titleFm(DBGrid1->horizontalHeader()->font());
        for (int c = 0; c < dsScanTable->columnCount(); ++c) {
            // Width is the model's display width in digit widths or the header title, whichever is
            // wider, plus 8 pixels of margin. Example: a 7-pixel digit and displayWidth 10 give
            // 70; a 90-pixel title wins, so the column becomes 98.
            const int chars = fm.horizontalAdvance(QLatin1Char('0')) * dsScanTable->displayWidth(c);
            const int title =
                titleFm.horizontalAdvance(dsScanTable->headerData(c, Qt::Horizontal).toString());
            DBGrid1->setColumnWidth(c, std::max(chars, title) + 8);
        }
    }

    dsTableRider = new TableModel(&m_tables.TableRider, this);
    dsTableRider->setObjectName(QStringLiteral("dsTableRider"));
    dsTableRider->setEditable(true);
    // The proxy only renames headers; titles are set by source column index, and the grid shows
    // the proxy while GridLink below is given the plain model.
    m_riderTitles = new ColumnTitleProxy(this);
    m_riderTitles->setSourceModel(dsTableRider);
    const MemTable &riders = m_tables.TableRider;
    const int raceCol = riders.FindColumn(QStringLiteral("RaceName"));
    const int bibCol = riders.FindColumn(QStringLiteral("BIB"));
    const int nameCol = riders.FindColumn(QStringLiteral("Ridername"));
    const int checkedCol = riders.FindColumn(QStringLiteral("checked"));
    m_riderTitles->setTitle(raceCol, QStringLiteral("Race"));
    m_riderTitles->setTitle(bibCol, QStringLiteral("Nr."));
    m_riderTitles->setTitle(nameCol, QStringLiteral("Naam"));
    m_riderTitles->setTitle(checkedCol, QStringLiteral("Check"));
    DBGrid2 = makeGrid(QStringLiteral("DBGrid2"), m_riderTitles);
    {
        QHeaderView *header = DBGrid2->horizontalHeader();
        const int shown[] = {raceCol, bibCol, nameCol, checkedCol};
        const int widths[] = {75, 43, 207, 58};
        // All columns are hidden first, so any column other than the four listed stays out of
        // view.
        for (int c = 0; c < riders.ColumnCount(); ++c)
            DBGrid2->setColumnHidden(c, true);
        for (int i = 0; i < 4; ++i) {
            DBGrid2->setColumnHidden(shown[i], false);
            // Moves each shown column to visual position i. Every move takes a section from beyond
            // the positions already filled, so earlier placements are not disturbed; the widths
            // sum to 383 pixels.
            header->moveSection(header->visualIndex(shown[i]), i);
            DBGrid2->setColumnWidth(shown[i], widths[i]);
        }
    }
    // Hidden until SetRiderGridVisible shows it.
    DBGrid2->hide();

    // Parented to the window, so each link lives as long as the window without being stored.
    new GridLink(DBGrid1, dsScanTable, this);
    new GridLink(DBGrid2, dsTableRider, this);
    // An edit refused by either model is reported in an error box over the window.
    for (TableModel *model : {dsScanTable, dsTableRider})
        connect(model, &TableModel::editFailed, this,
                [this](const QString &message) { ShowErrorBox(this, message); });

    Splitter2 = new QSplitter(Qt::Horizontal);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(3);
    Splitter2->setChildrenCollapsible(false);
    Splitter2->addWidget(DBGrid1);
    Splitter2->addWidget(DBGrid2);
    // On resize the scan grid takes all the extra room and the rider grid keeps its width; since
    // children cannot collapse, neither grid can be dragged down to nothing.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);

    TransponderLog = new QPlainTextEdit;
    TransponderLog->setObjectName(QStringLiteral("TransponderLog"));
    // Hidden at start, matching the unchecked logging action.
    TransponderLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TransponderLog->hide();

    Splitter1 = new QSplitter(Qt::Vertical);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(Splitter2);
    Splitter1->addWidget(TransponderLog);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
}

void TFrmTavrel::createStatusBar()
{
    // statusBar() is the main window's own bar, created on first call.
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(StatusBarHeight);
    StatusBar1->setSizeGripEnabled(false);
    const QString texts[4] = {
        QStringLiteral("DRAV Tavrel"), QStringLiteral("Versie 1.0"), QString(),
        QStringLiteral("Transpondercontrole voor de wedstrijdjury - Korvelin")};
    // Only three widths, for panels 0 to 2; the loop reads them only while i < 3, and panel 3
    // instead gets stretch 1 and fills what is left.
    const int widths[3] = {150, 100, 250};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(texts[i]);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setContentsMargins(3, 0, 3, 0);
        if (i < 3)
            panel->setFixedWidth(widths[i]);
        StatusBar1->addWidget(panel, i < 3 ? 0 : 1);
        // All four panels are kept, including the empty panel 2.
        m_statusPanels[i] = panel;
    }
    // How many riders are checked, empty while there are none; it follows every change.
    m_checkedPanel = new QLabel;
    m_checkedPanel->setObjectName(QStringLiteral("StatusPanelChecked"));
    m_checkedPanel->setContentsMargins(3, 0, 3, 0);
    m_checkedPanel->setFixedWidth(200);
    // Inserted at index 3, between the empty panel 2 and the stretching text, giving the order
    // name, version, empty, checked, text.
    StatusBar1->insertWidget(3, m_checkedPanel);
    connect(m_checkOverview.get(), &CheckOverview::Changed, m_checkedPanel,
            [this] { m_checkedPanel->setText(m_checkOverview->CheckedText()); });
}

// Must run after all the create methods, because it dereferences every widget, both timers and
// m_link; each handler is wired through ConnectGuarded.
void TFrmTavrel::connectHandlers()
{
    ConnectGuarded(Image1, &ClickableImage::clicked, &TFrmTavrel::Image1Click);
    ConnectGuarded(BtnTransponderCheck, &QAbstractButton::clicked,
                   &TFrmTavrel::BtnTransponderCheckClick);
    ConnectGuarded(ReadTimer, &QTimer::timeout, &TFrmTavrel::ReadTimerTimer);
    ConnectGuarded(ScreenTimer, &QTimer::timeout, &TFrmTavrel::ScreenTimerTimer);
    // Serial data and loss of the port come from the SerialLink wrapper, not straight from
    // VaComm1.
    ConnectGuarded(m_link.get(), &SerialLink::RxChar, &TFrmTavrel::VaComm1RxChar);
    ConnectGuarded(m_link.get(), &SerialLink::Lost, &TFrmTavrel::VaComm1Lost);
    ConnectGuarded(DBGrid2, &QAbstractItemView::doubleClicked, &TFrmTavrel::DBGrid2DblClick);

    ConnectGuarded(MenuItemLoadData, &QAction::triggered, &TFrmTavrel::MenuItemLoadDataClick);
    ConnectGuarded(MenuitemSaveData, &QAction::triggered, &TFrmTavrel::MenuitemSaveDataClick);
    ConnectGuarded(MenuItemRestorePrevious, &QAction::triggered,
                   &TFrmTavrel::MenuItemRestorePreviousClick);
    ConnectGuarded(MenuItemExit, &QAction::triggered, &TFrmTavrel::MenuItemExitClick);
    ConnectGuarded(MenuItemExport, &QAction::triggered, &TFrmTavrel::MenuItemExportClick);
    ConnectGuarded(MenuItemClearScanned, &QAction::triggered,
                   &TFrmTavrel::MenuItemClearScannedClick);
    ConnectGuarded(MenuitemLogging, &QAction::triggered, &TFrmTavrel::MenuitemLoggingClick);
    ConnectGuarded(MenuItemCheckOverview, &QAction::triggered,
                   &TFrmTavrel::MenuItemCheckOverviewClick);
    ConnectGuarded(MenuItemOrbits4, &QAction::triggered, &TFrmTavrel::MenuItemOrbits4Click);
    ConnectGuarded(MenuItemImportRiderWielrendata, &QAction::triggered,
                   &TFrmTavrel::MenuItemImportRiderWielrendataClick);
    ConnectGuarded(MenuItemImportRiderRaceDirector, &QAction::triggered,
                   &TFrmTavrel::MenuItemImportRiderRaceDirectorClick);
    ConnectGuarded(MenuItemRiderClear, &QAction::triggered, &TFrmTavrel::MenuItemRiderClearClick);
    ConnectGuarded(MenuitemUpdate, &QAction::triggered, &TFrmTavrel::MenuitemUpdateClick);
}
