/*
 * A separate tool window shows two lists from a CheckOverview: riders not yet checked and riders
 * with a low battery. It also has a race filter and an export button. The constructor builds the
 * widgets and sends every UI signal through RunGuarded. It connects CheckOverview::Changed to
 * showOverview, which refreshes the race combo and the three label texts. Picking a race hands the
 * filter to the overview, and activating a row hands that rider to SelectRider. Export asks for a
 * file through a save dialog that is built on first use, then writes it with CheckOverviewExport
 * behind a progress dialog.
 */
#include "CheckOverviewWindow.h"

#include "CheckOverviewExport.h"
#include "ExportProgressDialog.h"
#include "Fonts.h"
#include "GridStyle.h"
#include "HandlerGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

// Item 0 of the race combo; it carries no item data, and ComboRaceChange reads that invalid
// QVariant as "no filter".
const QString AllRaces = QStringLiteral("Alle wedstrijden");
// Display text for a race with an empty name; its item data keeps the empty string, so choosing it
// filters on riders without a race.
const QString NoRace = QStringLiteral("(zonder wedstrijd)");
// Starting size of the window; placeBeside also uses it as the size to fit, bounded by the
// screen's available area.
const QSize DesignSize(600, 640);

// Builds a read-only grid over one list's model, with each column's width taken from
// CheckListModel::ColumnWidth for that list; the last column stretches over the rest of the width.
QTableView *makeList(QWidget *parent, const QString &name, CheckListModel *model,
                     CheckListModel::List list)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    StyleGrid(grid);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false); // Tab goes on to the next control
    for (int c = 0; c < model->columnCount(); ++c)
        grid->setColumnWidth(c, CheckListModel::ColumnWidth(list, c));
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Section heading at 14 px bold, above each grid.
QLabel *makeHeading(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(TavrelFont(14, true));
    return label;
}

} // namespace

CheckOverviewWindow::CheckOverviewWindow(CheckOverview &overview, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window), m_overview(overview), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("FrmCheckOverview"));
    setWindowTitle(QStringLiteral("Controle-overzicht"));
    setFont(TavrelFont(12));
    // The Window colour is set to white, and autoFillBackground makes the widget paint that colour
    // behind its children.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    resize(DesignSize);

    auto *raceLabel = new QLabel(QStringLiteral("Wedstrijd:"), this);
    ComboRace = new QComboBox(this);
    ComboRace->setObjectName(QStringLiteral("ComboRace"));
    ComboRace->setMinimumWidth(200);
    ComboRace->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    raceLabel->setBuddy(ComboRace);
    LabelChecked = new QLabel(this);
    LabelChecked->setObjectName(QStringLiteral("LabelChecked"));
    BtnExport = new QPushButton(QStringLiteral("Exporteren…"), this);
    BtnExport->setObjectName(QStringLiteral("BtnExport"));
    BtnExport->setAutoDefault(false);

    // Two models over the same overview, one per list; both are children of this window and end
    // with it.
    m_unchecked = new CheckListModel(overview, CheckListModel::List::Unchecked, this);
    m_lowBattery = new CheckListModel(overview, CheckListModel::List::LowBattery, this);
    auto *panes = new QSplitter(Qt::Vertical, this);
    panes->setObjectName(QStringLiteral("SplitterCheckOverview"));
    // Neither pane can be dragged down to nothing.
    panes->setChildrenCollapsible(false);
    auto *top = new QWidget(panes);
    LabelUnchecked = makeHeading(top, QStringLiteral("LabelUnchecked"));
    GridUnchecked = makeList(top, QStringLiteral("GridUnchecked"), m_unchecked,
                             CheckListModel::List::Unchecked);
    auto *bottom = new QWidget(panes);
    LabelLowBattery = makeHeading(bottom, QStringLiteral("LabelLowBattery"));
    GridLowBattery = makeList(bottom, QStringLiteral("GridLowBattery"), m_lowBattery,
                              CheckListModel::List::LowBattery);
    // Each pane gets a column with its heading above its grid; stretch 1 gives all extra height to
    // the grid.
    for (auto [pane, heading, grid] : {std::tuple{top, LabelUnchecked, GridUnchecked},
                                       std::tuple{bottom, LabelLowBattery, GridLowBattery}}) {
        auto *column = new QVBoxLayout(pane);
        column->setContentsMargins(0, 6, 0, 0);
        column->addWidget(heading);
        column->addWidget(grid, 1);
    }
    panes->addWidget(top);
    panes->addWidget(bottom);
    // Extra height is shared 3 to 2 between the unchecked pane and the low-battery pane.
    panes->setStretchFactor(0, 3);
    panes->setStretchFactor(1, 2);

    auto *bar = new QHBoxLayout;
    bar->addWidget(raceLabel);
    bar->addWidget(ComboRace);
    bar->addSpacing(16);
    bar->addWidget(LabelChecked);
    bar->addStretch(1);
    bar->addWidget(BtnExport);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(bar);
    layout->addWidget(panes, 1);
    // Tab goes from the race combo through both grids to the export button, matching the on-screen
    // order.
    setTabOrder(ComboRace, GridUnchecked);
    setTabOrder(GridUnchecked, GridLowBattery);
    setTabOrder(GridLowBattery, BtnExport);

    // Escape calls close(); without WA_DeleteOnClose this only hides the window, so the object and
    // its state remain for the next Open.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // QComboBox::activated fires only on a user's choice, not on setCurrentIndex, so the refill in
    // fillRaceFilter never calls back into SetRaceFilter.
    connect(ComboRace, &QComboBox::activated, this,
            [this](int index) { RunGuarded(this, [this, index] { ComboRaceChange(index); }); });
    // A double click, or Enter on a row.
    for (auto [grid, model] :
         {std::pair{GridUnchecked, m_unchecked}, std::pair{GridLowBattery, m_lowBattery}})
        connect(grid, &QAbstractItemView::activated, this,
                [this, model = model](const QModelIndex &index) {
                    // The lambda captures the model with its grid, so GridActivated reads the row
                    // from the list that was actually activated.
                    RunGuarded(this, [this, model, index] { GridActivated(model, index); });
                });
    connect(BtnExport, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { BtnExportClick(); }); });
    // Every change of the overview refreshes the filter, the counts and the checked text; the
    // grids follow their own models.
    connect(&overview, &CheckOverview::Changed, this, &CheckOverviewWindow::showOverview);
    // Fills the labels and the combo before the window is first shown.
    showOverview();
}

void CheckOverviewWindow::Open()
{
    // Only the first Open places the window; after that it reappears where the operator left it.
    if (!m_placed) {
        placeBeside();
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

// To the right of the main window when the screen has room there, else to its left; a main
// window that fills the screen is covered over its scan list, below the top panel, so the
// scanned rider and the rider grid stay in sight.
void CheckOverviewWindow::placeBeside()
{
    // The frame geometry includes the title bar and borders, so the new window lines up with the
    // main window's outer edge.
    const QRect main = m_mainWindow->frameGeometry();
    const QRect area = m_mainWindow->screen()->availableGeometry();
    QSize size = DesignSize.boundedTo(area.size());
    QPoint at;
    // Example: the main window's right edge is at 900, the window is 600 wide and the area's right
    // edge is at 1919; 1500 < 1919, so the window goes at x 901.
    if (main.right() + size.width() < area.right())
        at = {main.right() + 1, main.top()};
    else if (main.left() - size.width() > area.left())
        at = {main.left() - size.width(), main.top()};
    else
        at = {main.left() + 16, main.top() + 260};
    // Keeps the whole width on screen whichever side was chosen.
    at.setX(std::clamp(at.x(), area.left(), area.right() - size.width()));
    // The top may come no lower than leaves min(height, 200) pixels above the area's bottom.
    at.setY(std::clamp(at.y(), area.top(), area.bottom() - std::min(size.height(), 200)));
    // The height is then cut to what fits below the top. Example: area bottom 1039 and top at 800
    // give a height of min(640, 239) = 239.
    size.setHeight(std::min(size.height(), area.bottom() - at.y()));
    resize(size);
    move(at);
}

void CheckOverviewWindow::showOverview()
{
    fillRaceFilter();
    LabelChecked->setText(m_overview.CheckedText());
    LabelUnchecked->setText(
        QStringLiteral("Nog niet gecontroleerd (%1)").arg(m_overview.Unchecked().size()));
    LabelLowBattery->setText(
        QStringLiteral("Batterij zwak (%1)").arg(m_overview.LowBattery().size()));
}

// "Alle wedstrijden" and each race of the rider list. A chosen race stays chosen when the
// riders are cleared or read in again, so it stays listed too.
void CheckOverviewWindow::fillRaceFilter()
{
    // The races of the rider list, plus the chosen race when the list no longer holds it.
    QStringList races = m_overview.Races();
    const std::optional<QString> &chosen = m_overview.RaceFilter();
    if (chosen && !races.contains(*chosen))
        races << *chosen;
    // Collects the item data of every entry after the AllRaces item, in order, to compare with the
    // new list.
    QStringList listed;
    for (int i = 1; i < ComboRace->count(); ++i)
        listed << ComboRace->itemData(i).toString();
    // A rebuild happens only when the race list changed; the combo is built the first time even
    // when there are no races.
    if (ComboRace->count() > 0 && listed == races)
        return; // unchanged: an open drop-down list stays open
    // Keeps the combo's change signals quiet while it is cleared and refilled.
    const QSignalBlocker quiet(ComboRace);
    ComboRace->clear();
    ComboRace->addItem(AllRaces);
    for (const QString &race : races)
        ComboRace->addItem(race.isEmpty() ? NoRace : race, race);
    // Item 0 is AllRaces, so a race at index 2 in the list becomes combo index 3; with no filter,
    // AllRaces is selected.
    ComboRace->setCurrentIndex(chosen ? int(races.indexOf(*chosen)) + 1 : 0);
}

void CheckOverviewWindow::ComboRaceChange(int index)
{
    // An empty string is valid item data and filters on riders without a race; only the AllRaces
    // item gives nullopt.
    const QVariant race = ComboRace->itemData(index);
    m_overview.SetRaceFilter(race.isValid() ? std::optional<QString>(race.toString())
                                            : std::nullopt);
}

void CheckOverviewWindow::GridActivated(CheckListModel *model, const QModelIndex &index)
{
    // A row the model has no rider for is ignored.
    if (const std::optional<OverviewRider> rider = model->RiderAt(index.row()))
        m_overview.SelectRider(*rider);
}

void CheckOverviewWindow::BtnExportClick()
{
    // The suggested name is derived from the current date and time.
    const QString file = chooseSaveFile(DefaultCheckOverviewFileName(QDateTime::currentDateTime()));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    // Only std::exception messages are collected here; the box is shown after the block, once the
    // cursor is restored and the progress dialog is gone.
    QString error;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ExportProgressDialog progress(this);
        try {
            // Write receives the progress dialog so it can report progress while it runs.
            CheckOverviewExport(m_overview).Write(file, &progress);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        QApplication::restoreOverrideCursor();
    }
    // A failed export is reported in an Information box with the exception's message appended.
    if (!error.isEmpty())
        QMessageBox(QMessageBox::Information, QStringLiteral("Tavrel"),
                    QStringLiteral("Fout bij het exporteren.: ") + error, QMessageBox::Ok, this)
            .exec();
}

QString CheckOverviewWindow::chooseSaveFile(const QString &defaultName)
{
    // The dialog is built once and reused on later exports; it is a child of this window.
    if (!SaveDialogCheckOverview) {
        SaveDialogCheckOverview = new QFileDialog(this);
        SaveDialogCheckOverview->setObjectName(QStringLiteral("SaveDialogCheckOverview"));
        SaveDialogCheckOverview->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialogCheckOverview->setNameFilters(
            {QStringLiteral("Excel bestanden (*.xlsx)"), QStringLiteral("Alle bestanden (*.*)")});
        SaveDialogCheckOverview->setDefaultSuffix(QStringLiteral("xlsx"));
    }
    SaveDialogCheckOverview->selectFile(defaultName);
    // Returns an empty string on cancel, which BtnExportClick treats as "do nothing".
    if (SaveDialogCheckOverview->exec() != QDialog::Accepted)
        return QString();
    // value(0) yields an empty string when no file was selected.
    return SaveDialogCheckOverview->selectedFiles().value(0);
}
