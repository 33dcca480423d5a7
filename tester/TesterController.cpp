/*
 * Drives the tester from the main window. The check button steps through connecting, starting and
 * stopping. The read timer sends a poll, and received bytes become lines through the LineFramer
 * before they reach ScanProcessor. A lost port resets everything. A poll error or a line error is
 * thrown once, then kept quiet while the same message repeats.
 */
#include "TesterController.h"

#include <stdexcept>

TesterController::TesterController(WorkingTables &tables, ScanDisplay &display, SerialLink &port)
    : m_tables(tables), m_display(display), m_port(port), m_processor(tables, display)
{
}

void TesterController::BtnTransponderCheckClick(const QString &portName)
{
    // Not connected yet: the port is reopened under the given name and one poll is sent; the
    // handshake answer makes ReaderConnected true, so the next click starts checking.
    if (!m_processor.ReaderConnected()) {
        // Connect, or try again (perhaps with another port name).
        if (m_port.IsOpen())
            m_port.Close();
        m_port.SetPortName(portName);
        m_port.Open();
        m_port.WriteText(PollCommand);
    } else if (m_processTransponder) {
        m_port.Close();
        m_display.SetReadTimerEnabled(false);
        m_processTransponder = false;
        m_display.SetCheckButtonCaption(QStringLiteral("Start controleren transponders"));
        m_display.SetTransponderCode(QString());
    } else {
        // Starting: the scan list is opened if closed, and bytes left from before are dropped so
        // the first line starts afresh.
        if (!m_tables.ScanTable.Active())
            m_tables.ScanTable.Open();
        m_display.SetTransponderCount(TransponderCountText(m_tables.ScanTable));
        if (!m_port.IsOpen())
            m_port.Open();
        m_framer.Clear();
        m_display.SetReadTimerEnabled(true);
        m_processTransponder = true;
        m_display.SetCheckButtonCaption(QStringLiteral("Stop controleren"));
        m_display.SetTransponderCode(QStringLiteral("Wacht op scan"));
    }
    // Also after a stop: the timer ticks on and sends nothing while the port is closed.
    m_display.SetReadTimerEnabled(true);
}

void TesterController::ReadTimerTimer()
{
    if (!m_port.IsOpen())
        return;
    try {
        m_port.WriteText(PollCommand);
        // Cleared on success, so a failure after a good poll is reported again. For example, a
        // full output queue throws on the first tick and then stays quiet on every tick until a
        // poll gets through.
        m_lastPollError.clear();
    } catch (const std::exception &e) {
        const QString message = QString::fromStdString(e.what());
        if (message == m_lastPollError)
            return;
        m_lastPollError = message;
        throw;
    }
}

void TesterController::VaComm1RxChar()
{
    // ReadAll returns empty on a closed port, and Feed gives a line only once a carriage return
    // has arrived.
    if (const auto line = m_framer.Feed(m_port.ReadAll()))
        processLine(*line);
}

QString TesterController::PortLost()
{
    m_port.Close();
    m_processTransponder = false;
    m_framer.Clear();
    m_processor.Disconnect();
    m_display.SetReadTimerEnabled(false);
    m_display.SetScreenTimerEnabled(false);
    m_display.ShowBattery(ScanDisplay::Battery::Unknown);
    m_display.SetLevel(0);
    m_display.SetTransponderCode(QString());
    m_display.SetRiderName(QString());
    m_display.SetRiderBIB(QString());
    m_display.SetCheckButtonCaption(QStringLiteral("Maak verbinding met tester"));
    m_display.ShowCheckButtonNormalPicture();
    // The message is returned for the window to show, naming the port that was last set.
    return QStringLiteral("Verbinding met de tester op %1 verbroken; sluit de tester aan en druk "
                          "op \"Maak verbinding met tester\".")
        .arg(m_port.PortName());
}

void TesterController::processLine(const QString &line)
{
    try {
        m_processor.ProcessTesterLine(line);
        m_lastLineError.clear();
    } catch (const std::exception &e) {
        const QString message = QString::fromStdString(e.what());
        // The same rule as for polls: a line error is thrown once, and repeats of that message are
        // dropped until a line succeeds.
        if (message == m_lastLineError)
            return;
        m_lastLineError = message;
        throw;
    }
}
