/*
 * Wraps one QSerialPort for the tester. Open applies the fixed line settings and turns open
 * failures into TesterError. WriteText refuses writes to a closed or backed-up port, and ReadAll
 * hands out whatever has arrived. Port errors that mean the device is gone close the port and emit
 * Lost.
 */
#include "SerialLink.h"

#include "TesterError.h"

// With no port given, a new one is made with this link as its parent, so it is deleted with the
// link; a given port stays the caller's.
SerialLink::SerialLink(QSerialPort *port, QObject *parent)
    : QObject(parent), m_port(port ? *port : *new QSerialPort(this))
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLink::RxChar, Qt::QueuedConnection);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::onError);
}

SerialLink::~SerialLink()
{
    // No signal may reach a half-destroyed link.
    m_port.disconnect(this);
}

void SerialLink::SetPortName(const QString &name)
{
    m_name = name;
    m_port.setPortName(name);
}

void SerialLink::Open()
{
    m_port.setBaudRate(BaudRate);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        QString reason;
        switch (m_port.error()) {
        case QSerialPort::DeviceNotFoundError:
            reason = QStringLiteral("niet gevonden");
            break;
        case QSerialPort::PermissionError:
            reason = QStringLiteral("in gebruik of geen toegang");
            break;
        default:
            reason = m_port.errorString();
            break;
        }
        // The name is copied and the error cleared before the throw, so a later Open starts with
        // no stale error; an empty name is shown as two quotes.
        const QString name = m_name;
        m_port.clearError();
        throw TesterError(QStringLiteral("Poort %1 kan niet worden geopend (%2)")
                              .arg(name.isEmpty() ? QStringLiteral("\"\"") : name, reason));
    }
    // A pseudo-terminal has no modem lines; the refusal is harmless.
    m_port.setDataTerminalReady(false);
    m_port.setRequestToSend(false);
    // Clears the error that a refused DTR or RTS change leaves behind.
    m_port.clearError();
}

void SerialLink::Close()
{
    if (m_port.isOpen())
        m_port.close();
}

void SerialLink::WriteText(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        throw TesterError(QStringLiteral("Poort %1 is niet open").arg(m_name));
    // bytesToWrite counts bytes still queued; at 2048 or more the poll is refused rather than
    // added to the queue.
    if (m_port.bytesToWrite() >= OutputQueue)
        throw TesterError(QStringLiteral("Uitvoerbuffer van poort %1 is vol").arg(m_name));
    // A partial write counts as a failure too.
    if (m_port.write(bytes) != bytes.size())
        throw TesterError(QStringLiteral("Schrijven naar poort %1 is mislukt (%2)")
                              .arg(m_name, m_port.errorString()));
}

QByteArray SerialLink::ReadAll()
{
    if (!m_port.isOpen())
        return {};
    return m_port.readAll();
}

void SerialLink::onError(QSerialPort::SerialPortError error)
{
    // A vanished device (an unplugged adapter, a hung-up line) fails every read; left open, its
    // notifier would report that on every turn of the event loop.
    const bool gone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
    // Lost is emitted once: after the close, further errors find the port closed.
    if (gone && m_port.isOpen()) {
        m_port.close();
        m_port.clearError();
        emit Lost();
    }
}
