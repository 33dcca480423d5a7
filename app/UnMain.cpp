#include "UnMain.h"

#include "RiderLinker.h"

#include "CheckOverviewWindow.h"
#include "ColumnTitleProxy.h"
#include "CsvImportProgress.h"
#include "ExportProgressDialog.h"
#include "Fonts.h"
#include "HandlerGuard.h"
#include "Orbits4Import.h"
#include "PortList.h"
#include "ProgramReplacer.h"
#include "RaceDirectorImport.h"
#include "SerialLink.h"
#include "UpdateError.h"
#include "StyledButton.h"
#include "TableModel.h"
#include "TesterController.h"
#include "TopPanel.h"
#include "UpdateCheck.h"
#include "UpdateWizard.h"
#include "WielrendataImport.h"
#include "XMLDocument.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QIcon>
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
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

static void initArtwork()
{
    Q_INIT_RESOURCE(tavrel);
}

namespace {

const int LogHeight = 201;

const QString NoTesterText = QStringLiteral("Geen Tester gevonden");
const QString ConnectCaption = QStringLiteral("Maak verbinding met tester");

} // namespace

TFrmTavrel::TFrmTavrel(QWidget *parent, PortSource ports)
    : QMainWindow(parent), m_portSource(ports ? std::move(ports) : PortSource(SystemPortNames))
{
    // Asking the system for its serial ports takes about as long as building the window, so
    // the first port list is gathered meanwhile, on a thread of idle priority: it takes only
    // the processor time the window and the display server leave (on two cores, at normal
    // priority, it slowed the first paint by a tenth) and is ready before FormCreate needs it.
    std::packaged_task<QStringList()> listPorts(m_portSource);
    m_firstPorts = listPorts.get_future();
    m_portLister.reset(QThread::create(std::move(listPorts)));
    m_portLister->start(QThread::IdlePriority);
    initArtwork();
    setObjectName(QStringLiteral("FrmTavrel"));
    setWindowTitle(QStringLiteral("DRAV Tavrel"));
    setFont(TavrelFont(12));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    createComponents();
    createMenu();
    createTopPanel();
    createGrids();
    createStatusBar();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(AdvPanel1);
    layout->addWidget(Splitter1, 1);
    setCentralWidget(central);

    resize(1082, 646 + menuBar()->sizeHint().height());
    connectHandlers();
    Guarded([this] { FormCreate(); });
}

TFrmTavrel::~TFrmTavrel()
{
    // Its list was taken in FormCreate; the thread may still be on its way out.
    m_portLister->wait();
    // The grids and their models follow the tables; they must go before the tables do.
    delete m_checkOverviewWindow;
    delete Splitter1;
    delete m_riderTitles;
    delete dsScanTable;
    delete dsTableRider;
}

void TFrmTavrel::Guarded(const std::function<void()> &handler)
{
    RunGuarded(this, handler);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void TFrmTavrel::FormCreate()
{
    // The tester conversation starts not connected and not checking, with an empty
    // LastTransponder.
    RefreshPortList();
    ImgBatteryGood->hide();
    ImgBatteryLow->hide();
    LastTransponderCode->setText(QString());
    RiderName->setText(QString());
    RiderBIB->setText(QString());
    BtnTransponderCheck->setText(ConnectCaption);
    AdvPanel1->relayout();

    m_statusPanels[1]->setText(QStringLiteral("Versie %1").arg(RunningVersion().Text()));
    // What the first picture does not show is decoded after it: the window icon (read by the
    // desktop) and the battery pictures of a scan.
    AfterFirstPaint([this] {
        setWindowIcon(QIcon(QStringLiteral(":/artwork/logo.png")));
        LoadBatteryPictures();
    });
    StartUpdateCheck();
}

bool TFrmTavrel::event(QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // Runs when the whole window has been painted.
        QTimer::singleShot(0, this, [this] { RunAfterFirstPaint(); });
    }
    return QMainWindow::event(event);
}

void TFrmTavrel::AfterFirstPaint(std::function<void()> work)
{
    if (m_painted) {
        Guarded(work);
        return;
    }
    if (m_afterFirstPaint.empty()) {
        // A window that is not shown gets no paint: then on the next turn of the event loop. A
        // shown window that stays unpainted (started minimised) waits a second at most.
        QTimer::singleShot(0, this, [this] {
            if (!isVisible())
                RunAfterFirstPaint();
        });
        QTimer::singleShot(1000, this, [this] { RunAfterFirstPaint(); });
    }
    m_afterFirstPaint.push_back(std::move(work));
}

void TFrmTavrel::RunAfterFirstPaint()
{
    const std::vector<std::function<void()>> work = std::exchange(m_afterFirstPaint, {});
    for (const std::function<void()> &w : work)
        Guarded(w);
}

void TFrmTavrel::StartUpdateCheck()
{
    // This program started, so an update that put it here worked: its backup can go.
    RemoveProgramBackup(QCoreApplication::applicationFilePath());
    // The answer comes later: without network the window must not wait for it.
    m_updateCheck = new UpdateCheck(UpdateServer::FromEnvironment(), RunningVersion(), this);
    connect(m_updateCheck, &UpdateCheck::Finished, this, [this](bool newerVersion) {
        if (newerVersion)
            m_statusPanels[2]->setText(QStringLiteral("Update beschikbaar"));
    });
    // Asking sets up TLS, which the first picture of the window need not wait for.
    AfterFirstPaint([this] { m_updateCheck->Start(); });
}

void TFrmTavrel::closeEvent(QCloseEvent *event)
{
    Guarded([this] { FormClose(); });
    event->accept();
}

void TFrmTavrel::FormClose()
{
    // The port first: a line arriving while the tables close must find no port to come from.
    if (VaComm1->isOpen())
        VaComm1->close();
    // The recovery copy gets the last changes before the tables close.
    if (m_session)
        m_session->End();
    if (m_tables.TableRider.Active())
        m_tables.TableRider.Close();
    if (m_tables.TableTransponder.Active())
        m_tables.TableTransponder.Close();
    if (m_tables.ScanTable.Active())
        m_tables.ScanTable.Close();
}

void TFrmTavrel::MenuItemExitClick()
{
    close();
}

// ---------------------------------------------------------------------------------------------
// Port list

void TFrmTavrel::SetPortSource(PortSource ports)
{
    m_portSource = std::move(ports);
}

void TFrmTavrel::RefreshPortList()
{
    const QStringList names =
        SortedPortNames(m_firstPorts.valid() ? m_firstPorts.get() : m_portSource());
    ComboBox1->clear();
    ComboBox1->addItems(names);
    if (names.isEmpty()) {
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setEditText(NoTesterText);
        BtnTransponderCheck->setEnabled(false);
    } else {
        ComboBox1->setCurrentIndex(0);
        BtnTransponderCheck->setEnabled(true);
    }
}

void TFrmTavrel::SelectPort(const QString &name)
{
    const int index = ComboBox1->findText(name, Qt::MatchFixedString);
    if (index >= 0)
        ComboBox1->setCurrentIndex(index);
    else
        ComboBox1->setEditText(name);
    // A named port can be tried even when the system lists none.
    BtnTransponderCheck->setEnabled(true);
}

void TFrmTavrel::Image1Click()
{
    // Restores the cursor however the refresh ends.
    struct WaitCursor
    {
        WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    } wait;
    RefreshPortList();
}

// ---------------------------------------------------------------------------------------------
// Log and grids

void TFrmTavrel::MenuitemLoggingClick()
{
    SetLogVisible(TransponderLog->isHidden());
    MenuitemLogging->setChecked(!TransponderLog->isHidden());
}

void TFrmTavrel::SetLogVisible(bool visible)
{
    TransponderLog->setVisible(visible);
    if (visible && !m_logSized) {
        // First appearance: the log takes its design height from the grids; afterwards the
        // splitter remembers whatever height the operator dragged it to.
        const int total = Splitter1->height() - Splitter1->handleWidth();
        Splitter1->setSizes({std::max(0, total - LogHeight), LogHeight});
        m_logSized = true;
    }
}

void TFrmTavrel::MenuItemCheckOverviewClick()
{
    if (!m_checkOverviewWindow)
        m_checkOverviewWindow = new CheckOverviewWindow(*m_checkOverview, this);
    m_checkOverviewWindow->Open();
}

// ---------------------------------------------------------------------------------------------
// Tester

void TFrmTavrel::BtnTransponderCheckClick()
{
    m_tester->BtnTransponderCheckClick(ComboBox1->currentText());
}

void TFrmTavrel::ReadTimerTimer()
{
    m_tester->ReadTimerTimer();
}

void TFrmTavrel::VaComm1RxChar()
{
    m_tester->VaComm1RxChar();
}

void TFrmTavrel::VaComm1Lost()
{
    const QString port = m_link->PortName();
    AppendLog(m_tester->PortLost());
    RefreshPortList();
    SelectPort(port);
}

void TFrmTavrel::ScreenTimerTimer()
{
    m_tester->Processor().ScreenTimerTimer();
}

void TFrmTavrel::MenuItemClearScannedClick()
{
    m_tester->Processor().MenuItemClearScannedClick();
}

bool TFrmTavrel::processTransponder() const
{
    return m_tester->ProcessTransponder();
}

QString TFrmTavrel::readData() const
{
    return m_tester->ReadData();
}

QString TFrmTavrel::lastTransponder() const
{
    return m_tester->Processor().LastTransponder();
}

bool TFrmTavrel::readerConnected() const
{
    return m_tester->ReaderConnected();
}

// ---------------------------------------------------------------------------------------------
// Handlers of later features

void TFrmTavrel::DBGrid2DblClick()
{
    SelectScanOfCurrentRider(m_tables);
}

void TFrmTavrel::MenuItemLoadDataClick()
{
    WorkingDataStore(m_tables, *this, *this).Load();
}

void TFrmTavrel::MenuitemSaveDataClick()
{
    WorkingDataStore(m_tables, *this, *this).Save();
}

void TFrmTavrel::MenuItemRestorePreviousClick()
{
    if (m_session)
        m_session->RestorePrevious(*this, *this);
}

void TFrmTavrel::AttachSession(std::unique_ptr<WorkingSession> session)
{
    m_session = std::move(session);
    MenuItemRestorePrevious->setEnabled(true);
    Guarded([this] { m_session->Begin(m_tables); });
    m_session->SetWriteErrorHandler([this](const QString &message) {
        ShowErrorBox(this, QStringLiteral("De herstelkopie van de gegevens kan niet worden "
                                          "bijgewerkt. %1 Tavrel probeert het elke seconde "
                                          "opnieuw.")
                               .arg(message));
    });
    // Asked over the window, once it shows.
    AfterFirstPaint([this] { m_session->Resume(*this, *this); });
}
void TFrmTavrel::MenuItemExportClick()
{
    const QString file = ChooseSaveFile(DefaultExportFileName(QDateTime::currentDateTime()));
    if (file.isEmpty())
        return;
    QString error;
    {
        BusyScope busy(*this);
        ExportProgressDialog progress(this);
        try {
            ScanExport(m_tables).Write(file, &progress);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
    }
    if (!error.isEmpty())
        QMessageBox(QMessageBox::Information, QStringLiteral("Tavrel"),
                    QStringLiteral("Fout bij het exporteren.: ") + error, QMessageBox::Ok, this)
            .exec();
}

QString TFrmTavrel::ChooseSaveFile(const QString &DefaultName)
{
    QFileDialog *dialog = saveDialog();
    dialog->selectFile(DefaultName);
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    return dialog->selectedFiles().value(0);
}
void TFrmTavrel::MenuItemRiderClearClick()
{
    ClearRiders(m_tables);
    UpdateRiderListView(RaceColumn::Unchanged);
}

void TFrmTavrel::MenuitemUpdateClick()
{
    UpdateTarget target;
    target.program = QCoreApplication::applicationFilePath();
    bool restart = false;
    QString program; // empty when the installer starts the new version
    UpdateWizard wizard(
        UpdateServer::FromEnvironment(), RunningVersion(), target,
        [&restart, &program](const QString &newProgram) {
            restart = true;
            program = newProgram;
        },
        this);
    wizard.exec();
    if (!restart)
        return;
    // The restart seam with the recovery copy: before this program ends itself, PrepareRestart
    // writes the copy and marks the end as a restart, so the new version brings the working data
    // back without asking, whoever starts it (this program or the installer). If it cannot be
    // started, the mark goes again.
    if (m_session)
        m_session->PrepareRestart();
    if (!program.isEmpty() && !QProcess::startDetached(program, {})) {
        if (m_session)
            m_session->CancelRestart();
        throw UpdateError(QStringLiteral("De nieuwe versie kan niet gestart worden."));
    }
    close();
}

// ---------------------------------------------------------------------------------------------
// Rider import

void TFrmTavrel::MenuItemOrbits4Click()
{
    Orbits4Import(m_tables, *this, *m_xmlDocument).Run();
}

void TFrmTavrel::MenuItemImportRiderWielrendataClick()
{
    CsvImportProgress progress(this);
    WielrendataImport(m_tables, *this, &progress).Run();
}

void TFrmTavrel::MenuItemImportRiderRaceDirectorClick()
{
    RaceDirectorImport(m_tables, *this).Run();
}

void TFrmTavrel::UpdateRiderListView(RaceColumn raceColumn)
{
    ::UpdateRiderListView(m_tables.TableRider, *this, raceColumn);
}

void TFrmTavrel::RiderListLoaded()
{
    UpdateRiderListView(RaceColumn::Unchanged);
}
