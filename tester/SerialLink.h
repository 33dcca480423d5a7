#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

// The serial port to the tester (VaComm1): 115200 baud, 8 data bits, no parity, one stop bit,
// no flow control of any kind, DTR and RTS held off. It never shows anything: opening and
// writing throw TesterError, and a device that disappears is closed and reported by Lost.
class SerialLink : public QObject
{
    Q_OBJECT
public:
    static constexpr qint32 BaudRate = 115200;
    // Polls that pile up unsent beyond this are refused, as a full output queue would.
    static constexpr qint64 OutputQueue = 2048;

    // Drives `port` (owned by the caller), or a port of its own when none is given.
    explicit SerialLink(QSerialPort *port = nullptr, QObject *parent = nullptr);
    ~SerialLink() override;

    // A port name such as COM3 or a device path such as /dev/ttyUSB0.
    void SetPortName(const QString &name);
    const QString &PortName() const { return m_name; }

    void Open();
    void Close();
    bool IsOpen() const { return m_port.isOpen(); }

    void WriteText(const QByteArray &bytes);
    // Every byte waiting in the receive queue; empty when the port is closed.
    QByteArray ReadAll();

    // Settings as they were applied, for checks.
    const QSerialPort &Port() const { return m_port; }

signals:
    // Bytes are waiting. Delivered through the event loop, so it is raised again for bytes that
    // arrive while a handler runs a nested loop (a modal dialog): the port itself never
    // re-announces data while its own notification is still being handled.
    void RxChar();
    // The device went away (unplugged); the port is closed already.
    void Lost();

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort &m_port;
    QString m_name; // as given: the port reports device paths without their folder
};
