#pragma once

#include "LineFramer.h"
#include "ScanDisplay.h"
#include "ScanProcessor.h"
#include "SerialLink.h"
#include "WorkingTables.h"

#include <QString>

// The conversation with the tester behind the window's handlers: the connect / start / stop
// button, the poll tick and the received characters. Errors are thrown for the window's
// handler guard to show; nothing here opens a window.
class TesterController
{
public:
    static inline const QByteArray PollCommand = QByteArrayLiteral("x");

    TesterController(WorkingTables &tables, ScanDisplay &display, SerialLink &port);

    // The button, with the port name typed or chosen in the port box.
    void BtnTransponderCheckClick(const QString &portName);
    void ReadTimerTimer();
    // Reads what is waiting, frames it and processes a completed line.
    void VaComm1RxChar();
    // The port lost its device (the tester was unplugged). Everything goes back to the state of
    // a fresh start, so that one press of the button connects again once the tester is back;
    // the scan list stays. Returns the line for the log.
    QString PortLost();

    ScanProcessor &Processor() { return m_processor; }
    bool ReaderConnected() const { return m_processor.ReaderConnected(); }
    bool ProcessTransponder() const { return m_processTransponder; }
    const QString &ReadData() const { return m_framer.Pending(); }

private:
    void processLine(const QString &line);

    WorkingTables &m_tables;
    ScanDisplay &m_display;
    SerialLink &m_port;
    ScanProcessor m_processor;
    LineFramer m_framer;
    bool m_processTransponder = false;
    // The message of the last failing line, so a transponder that fails on every poll raises
    // one error box and not one per tick; cleared by the next line that goes through.
    QString m_lastLineError;
    // Likewise for a poll that cannot be sent (a tester that stopped taking bytes).
    QString m_lastPollError;
};
