#pragma once

// The test's side of a pseudo-terminal: it plays the tester on the master side while the
// program opens the slave path like any serial port.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

class PtyTester
{
public:
    PtyTester()
    {
        int slave = -1;
        char name[256] = {};
        if (::openpty(&m_master, &slave, name, nullptr, nullptr) != 0)
            return;
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        m_path = QString::fromLocal8Bit(name);
        // The program opens the slave by its path; the test keeps no descriptor of it, so
        // closing the master looks like an unplugged device.
        ::close(slave);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyTester() { Unplug(); }
    PtyTester(const PtyTester &) = delete;
    PtyTester &operator=(const PtyTester &) = delete;

    bool Ok() const { return m_master >= 0 && !m_path.isEmpty(); }
    const QString &Path() const { return m_path; }

    void Send(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const auto n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return;
            if (n < 0) // the line is full: let the program read
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (n > 0)
                done += n;
        }
    }

    // Everything the program sends within the time, while its event loop keeps running (the
    // port writes from the event loop).
    QByteArray Received(int ms = 300)
    {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
                char buf[256];
                const auto n = ::read(m_master, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, n);
            }
        }
        return got;
    }

    // Waits until the program has sent at least `count` bytes, or the time is up.
    QByteArray WaitFor(qsizetype count, int ms = 3000)
    {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < count && clock.elapsed() < ms)
            got += Received(20);
        return got;
    }

    void Unplug()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    QString m_path;
};
