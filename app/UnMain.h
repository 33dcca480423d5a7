#pragma once

#include "ImportHost.h"
#include "RiderListView.h"
#include "ScanDisplay.h"
#include "WorkingDataStore.h"
#include "WorkingSession.h"
#include "WorkingTables.h"

#include <QMainWindow>

#include <functional>
#include <future>
#include <memory>
#include <vector>

class CheckOverview;
class CheckOverviewWindow;
class ClickableImage;
class ColumnTitleProxy;
class LevelBar;
class QAction;
class QComboBox;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QSerialPort;
class QSplitter;
class QStatusBar;
class QTableView;
class QThread;
class QTimer;
class SerialLink;
class StyledButton;
class TableModel;
class RiderLinker;
class TesterController;
class TXMLDocument;
class TopPanel;
class UpdateCheck;

// The main window: owns the working tables and every component for the whole run. Each handler
// is a few lines that call into plain classes; every handler wired to an event runs through
// RunGuarded, so an error ends only that handler and shows the standard error box.
//
// The controls are the window's own: the feature code reaches the screen only through the
// interfaces below. Every control and component carries its member name as its objectName, so
// tests find it with findChild.
class TFrmTavrel : public QMainWindow,
                   public ImportHost,
                   public ScanDisplay,
                   public RiderListDisplay,
                   public WorkingDataScreen
{
    Q_OBJECT
public:
    // Supplies the names of the serial ports; tests replace the system's list.
    using PortSource = std::function<QStringList()>;

    explicit TFrmTavrel(QWidget *parent = nullptr, PortSource ports = {});
    ~TFrmTavrel() override;

    WorkingTables &Tables() { return m_tables; }

    // The run's claim on the data folder: from now on the working tables are followed by the
    // recovery copy, and once the window shows, the copy an earlier run left is brought back
    // or asked about. Without a session (tests) there is no recovery copy.
    void AttachSession(std::unique_ptr<WorkingSession> session);
    WorkingSession *Session() const { return m_session.get(); }

    // The question dialog and the numeric keypad, modal over this window.
    int ShowNotification(const QString &Header, const QString &Tekst, int ButtonType,
                         bool ErrorSound) override;
    TNumericInPutResult ShowNumericInput(const QString &DefaultText, bool MaskInput,
                                         bool CurrencyInput, const QString &Header) override;

    // What the rider importers use: the shared open dialog, the rider list update, the log
    // memo and the hourglass.
    QString ChooseOpenFile(const QString &Title, const QString &Filter,
                           const QString &InitialDir) override;
    // Ends every change of the rider list: counter, rider grid, race column, first rider.
    void UpdateRiderListView(RaceColumn raceColumn) override;
    // After loading the working data: the rider list view, the race column as it is.
    void RiderListLoaded() override;
    void SetRiderCount(const QString &text, bool visible) override;
    void SetRiderGridVisible(bool visible) override;
    void SetRaceColumn(bool visible, int gridWidth) override;
    void AppendLog(const QString &Line) override;
    void BeginBusy() override;
    void EndBusy() override;

    // The tester conversation (connect, poll, scan processing); the rider lookup of a new
    // transponder hooks into Tester().Processor().
    TesterController &Tester() { return *m_tester; }
    bool processTransponder() const;
    QString readData() const;
    QString lastTransponder() const;
    bool readerConnected() const;

    // What the tester logic shows on this window.
    void SetTransponderCode(const QString &text) override;
    void SetRiderName(const QString &text) override;
    void SetRiderBIB(const QString &text) override;
    void ShowBattery(Battery state) override;
    void SetLevel(int position) override;
    void SetTransponderCount(const QString &text) override;
    void SetCheckButtonCaption(const QString &text) override;
    void ShowCheckButtonPressedPicture() override;
    void ShowCheckButtonNormalPicture() override;
    void SetReadTimerEnabled(bool enabled) override;
    void SetScreenTimerEnabled(bool enabled) override;

    // Refills ComboBox1 from the port source and enables the start button when a port exists.
    void RefreshPortList();
    void SetPortSource(PortSource ports);
    // Puts the port named at start in the port box: the listed port of that name, else the
    // name as typed text (a port the system does not list, such as a pseudo-terminal).
    void SelectPort(const QString &name);

    QLabel *StatusPanel(int index) const { return m_statusPanels[index]; }
    // The riders still to be checked and the low batteries, following the tables.
    CheckOverview &Overview() { return *m_checkOverview; }
    // Rider grid geometry that the rider list update changes at run time.
    void SetRiderGridWidth(int width);
    int RiderGridWidth() const;
    void SetRaceColumnVisible(bool visible);
    bool RaceColumnVisible() const;
    // Shows or hides the log memo, giving it its height when it appears.
    void SetLogVisible(bool visible);
    // The Orbits document of the import; it holds no file between imports.
    const TXMLDocument &XMLDocument1() const { return *m_xmlDocument; }

    // Runs `handler` as an event handler of this window (see RunGuarded).
    void Guarded(const std::function<void()> &handler);
    // Connects a signal to a handler of this window through the guard.
    template <typename Sender, typename Signal, typename Handler>
    void ConnectGuarded(Sender *sender, Signal signal, Handler handler)
    {
        connect(sender, signal, this,
                [this, handler] { Guarded([this, handler] { std::invoke(handler, this); }); });
    }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Top panel.
    TopPanel *AdvPanel1 = nullptr;
    LevelBar *VrLevelBar1 = nullptr;
    QLabel *ImgBatteryIdle = nullptr;
    QLabel *ImgBatteryGood = nullptr;
    QLabel *ImgBatteryLow = nullptr;
    QLabel *RiderName = nullptr;
    QLabel *RiderBIB = nullptr;
    QLabel *LastTransponderCode = nullptr;
    StyledButton *BtnTransponderCheck = nullptr;
    QComboBox *ComboBox1 = nullptr;
    ClickableImage *Image1 = nullptr;
    QLabel *Image4 = nullptr;
    QLabel *TransponderCount = nullptr;
    QLabel *RiderCount = nullptr;

    // Grids, log, splitters, status bar.
    QSplitter *Splitter1 = nullptr; // between the grids and the log
    QSplitter *Splitter2 = nullptr; // between the scan grid and the rider grid
    QTableView *DBGrid1 = nullptr;
    QTableView *DBGrid2 = nullptr;
    TableModel *dsScanTable = nullptr;
    TableModel *dsTableRider = nullptr;
    QPlainTextEdit *TransponderLog = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    // Menu.
    QMenuBar *MainMenu1 = nullptr;
    QMenu *MenuMain = nullptr;
    QAction *MenuItemLoadData = nullptr;
    QAction *MenuitemSaveData = nullptr;
    QAction *MenuItemRestorePrevious = nullptr;
    QAction *N1 = nullptr;
    QAction *MenuItemExit = nullptr;
    QMenu *MenuTransponder = nullptr;
    QAction *MenuItemExport = nullptr;
    QAction *MenuItemClearScanned = nullptr;
    QAction *MenuitemLogging = nullptr;
    QAction *MenuItemCheckOverview = nullptr;
    QMenu *MenuParticipant = nullptr;
    QMenu *MenuItemImport = nullptr;
    QAction *MenuItemOrbits4 = nullptr;
    QAction *MenuItemImportRiderWielrendata = nullptr;
    QAction *MenuItemImportRiderRaceDirector = nullptr;
    QAction *MenuItemRiderClear = nullptr;
    QMenu *MenuAbout = nullptr;
    QAction *MenuitemUpdate = nullptr;

    // Non-visual components.
    QTimer *ReadTimer = nullptr;
    QTimer *ScreenTimer = nullptr;
    QSerialPort *VaComm1 = nullptr;
    QFileDialog *OpenDialog1 = nullptr; // built on first use
    QFileDialog *SaveDialog1 = nullptr; // built on first use

    void createTopPanel();
    void createGrids();
    void createStatusBar();
    void createMenu();
    void createComponents();
    QFileDialog *openDialog();
    QFileDialog *saveDialog();
    void connectHandlers();

    void FormCreate();
    void FormClose();
    void StartUpdateCheck();
    // Work the window's first picture need not wait for: it runs once the window has been
    // painted (at once when it already has).
    void AfterFirstPaint(std::function<void()> work);
    void RunAfterFirstPaint();
    // The pictures of a good and a low battery, loaded when first needed.
    void LoadBatteryPictures();

    void Image1Click();
    void BtnTransponderCheckClick();
    void ReadTimerTimer();
    void ScreenTimerTimer();
    void VaComm1RxChar();
    void VaComm1Lost();
    void DBGrid2DblClick();

    void MenuItemLoadDataClick();
    void MenuitemSaveDataClick();
    void MenuItemRestorePreviousClick();
    void MenuItemExitClick();
    void MenuItemExportClick();
    void MenuItemClearScannedClick();
    void MenuitemLoggingClick();
    void MenuItemCheckOverviewClick();
    void MenuItemOrbits4Click();
    void MenuItemImportRiderWielrendataClick();
    void MenuItemImportRiderRaceDirectorClick();
    void MenuItemRiderClearClick();
    void MenuitemUpdateClick();
    // The save dialog, offering `DefaultName`; empty when the operator cancels.
    QString ChooseSaveFile(const QString &DefaultName);

    WorkingTables m_tables;
    std::unique_ptr<WorkingSession> m_session; // follows m_tables: goes before them
    PortSource m_portSource;
    std::unique_ptr<QThread> m_portLister;
    std::future<QStringList> m_firstPorts; // the port list of FormCreate
    bool m_painted = false;
    std::vector<std::function<void()>> m_afterFirstPaint;
    ColumnTitleProxy *m_riderTitles = nullptr;
    QLabel *m_statusPanels[4] = {};
    QLabel *m_checkedPanel = nullptr; // "Gecontroleerd: %d van %d", before the credit text
    int m_riderGridWidth = 435;
    bool m_logSized = false;

    // The tester conversation keeps ProcessTransponder, ReadData, LastTransponder and
    // ReaderConnected.
    std::unique_ptr<SerialLink> m_link;
    std::unique_ptr<TesterController> m_tester;
    std::unique_ptr<RiderLinker> m_riderLinker;
    // XMLDocument1, the document of the Orbits import.
    std::unique_ptr<TXMLDocument> m_xmlDocument;
    UpdateCheck *m_updateCheck = nullptr; // runs from the start; a child of the window
    std::unique_ptr<CheckOverview> m_checkOverview;
    CheckOverviewWindow *m_checkOverviewWindow = nullptr; // built when first opened
};
