/*
 * A modal progress window that implements StageProgress. The stager calls Begin with a total, Step
 * after each piece and Finish at the end, and each call pumps the event loop so the window
 * repaints and its buttons respond. Pause holds Step in a waiting loop until it is resumed or
 * cancelled. Cancelling, by button or by closing the window, makes Step return false so the stager
 * stops. Finish either shows an error text for m_lingerMs before hiding, or fills the bar.
 */
#include "CsvImportProgress.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kStatus = QStringLiteral("Aan het importeren...");
const QString kPause = QStringLiteral("Pauze");
const QString kResume = QStringLiteral("Doorgaan");

} // namespace

CsvImportProgress::CsvImportProgress(QWidget *parent)
    : QDialog(parent), m_status(new QLabel(kStatus, this)), m_bar(new QProgressBar(this)),
      m_pause(new QPushButton(kPause, this)),
      m_cancel(new QPushButton(QStringLiteral("Annuleren"), this))
{
    setObjectName(QStringLiteral("CsvImportProgress"));
    setWindowTitle(QStringLiteral("Importeren"));
    // Other windows wait, but timers and the serial port go on while the file is read.
    setWindowModality(Qt::ApplicationModal);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    m_status->setWordWrap(true);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    // The bar counts in thousandths of the total, so any file size maps onto an int range; half of
    // a 5,000,000-byte file shows 500.
    m_bar->setRange(0, 1000);
    m_pause->setObjectName(QStringLiteral("BtnPause"));
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_pause->setAutoDefault(false);
    m_cancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pause);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(m_pause, &QPushButton::clicked, this, [this] { togglePause(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void CsvImportProgress::Begin(qint64 total)
{
    m_total = total;
    m_paused = false;
    m_cancelled = false;
    m_status->setText(kStatus);
    m_pause->setText(kPause);
    m_pause->setEnabled(true);
    m_cancel->setEnabled(true);
    m_bar->setValue(0);
    show();
    // Processing events once lets the window appear before the first Step.
    QCoreApplication::processEvents();
}

bool CsvImportProgress::Step(qint64 done)
{
    updateBar(done);
    QCoreApplication::processEvents();
    // WaitForMoreEvents sleeps until a click or timer arrives instead of spinning; reject clears
    // m_paused, so cancelling while paused ends this loop too.
    while (m_paused && !m_cancelled)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !m_cancelled;
}

void CsvImportProgress::Finish(const QString &errorText)
{
    if (!errorText.isEmpty()) {
        m_status->setText(errorText);
        m_pause->setEnabled(false);
        m_cancel->setEnabled(false);
        QEventLoop wait;
        // A local event loop keeps the window live while the error is shown, and the timer quits
        // it after m_lingerMs, which is 2000 unless SetErrorLinger changed it.
        QTimer::singleShot(m_lingerMs, &wait, &QEventLoop::quit);
        wait.exec();
    } else {
        updateBar(m_total);
    }
    hide();
}

void CsvImportProgress::reject()
{
    // Closing the window is cancelling; it closes itself once the staging has stopped.
    m_cancelled = true;
    m_paused = false;
}

void CsvImportProgress::togglePause()
{
    m_paused = !m_paused;
    m_pause->setText(m_paused ? kResume : kPause);
}

void CsvImportProgress::updateBar(qint64 done)
{
    // With a total of 0, as for an empty file, the bar shows full instead of dividing by zero.
    m_bar->setValue(m_total > 0 ? int(done * 1000 / m_total) : 1000);
}
