#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The tester simulator as a child process, its port linked into a temporary folder, so a test
// can point the real window at `port` and lay transponders on with `command`.
class SimulatorProcess
{
public:
    QString port;

    bool start()
    {
        if (!m_dir.isValid())
            return false;
        port = m_dir.filePath(QStringLiteral("tester"));
        m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_sim.start(QStringLiteral(TESTER_SIM), {QStringLiteral("--link"), port});
        if (!m_sim.waitForStarted(5000))
            return false;
        return QTest::qWaitFor([this] { return QFileInfo::exists(port); }, 5000);
    }
    void stop()
    {
        m_sim.write("quit\n");
        if (!m_sim.waitForFinished(3000))
            m_sim.kill();
    }
    bool command(const QByteArray &line)
    {
        m_sim.write(line + "\n");
        return m_sim.waitForBytesWritten(1000);
    }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QProcess m_sim;
};
