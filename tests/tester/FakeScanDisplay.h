/*
 * Stands in for the scan display in tests. Each override appends a short name to `calls` and
 * stores its argument in a public field, so a test can check both the final state and the order of
 * calls. The two timer setters only record a flag unless the test hooked that timer first. Once a
 * timer is hooked, enabling it starts a repeating QTimer with the test's interval and `tick`, and
 * disabling it stops that timer.
 */
#pragma once

#include "ScanDisplay.h"

#include <QStringList>
#include <QTimer>

#include <functional>

// Records what the tester logic shows. The two timers are real when a test hooks them, with
// whatever interval the test sets, so periods can be tested without waiting seconds.
class FakeScanDisplay : public ScanDisplay
{
public:
    QString code;
    QString riderName;
    QString riderBib;
    Battery battery = Battery::Unknown;
    int level = 0;
    QString count = QStringLiteral("Aantal Transponders: ---");
    QString caption = QStringLiteral("Maak verbinding met tester");
    bool pressedPicture = false;
    bool readTimer = false;
    bool screenTimer = false;
    // The names are the short tags used below, such as "readTimer+" and "readTimer-" for enabling
    // and disabling, so one list shows every call in order.
    QStringList calls; // names of the calls, in order

    QTimer readTimerClock;
    QTimer screenTimerClock;

    FakeScanDisplay()
    {
        // Repeating, so a hooked tick fires every interval until the logic disables the timer, as
        // the program's own timers do.
        readTimerClock.setSingleShot(false);
        screenTimerClock.setSingleShot(false);
    }

    // Each call adds another connection, so hooking the same timer twice makes every timeout run
    // both ticks.
    void hookScreenTimer(int intervalMs, std::function<void()> tick)
    {
        screenTimerClock.setInterval(intervalMs);
        QObject::connect(&screenTimerClock, &QTimer::timeout, tick);
        m_screenHooked = true;
    }
    void hookReadTimer(int intervalMs, std::function<void()> tick)
    {
        readTimerClock.setInterval(intervalMs);
        QObject::connect(&readTimerClock, &QTimer::timeout, tick);
        m_readHooked = true;
    }

    void SetTransponderCode(const QString &text) override
    {
        calls << QStringLiteral("code");
        code = text;
    }
    void SetRiderName(const QString &text) override
    {
        calls << QStringLiteral("riderName");
        riderName = text;
    }
    void SetRiderBIB(const QString &text) override
    {
        calls << QStringLiteral("riderBib");
        riderBib = text;
    }
    void ShowBattery(Battery state) override
    {
        calls << QStringLiteral("battery");
        battery = state;
    }
    void SetLevel(int position) override
    {
        calls << QStringLiteral("level");
        level = position;
    }
    void SetTransponderCount(const QString &text) override
    {
        calls << QStringLiteral("count");
        count = text;
    }
    void SetCheckButtonCaption(const QString &text) override
    {
        calls << QStringLiteral("caption");
        caption = text;
    }
    void ShowCheckButtonPressedPicture() override
    {
        calls << QStringLiteral("pressedPicture");
        pressedPicture = true;
    }
    void ShowCheckButtonNormalPicture() override
    {
        calls << QStringLiteral("normalPicture");
        pressedPicture = false;
    }
    void SetReadTimerEnabled(bool enabled) override
    {
        calls << (enabled ? QStringLiteral("readTimer+") : QStringLiteral("readTimer-"));
        // Starts only on an off-to-on change: QTimer::start restarts a running timer, so enabling
        // it again while it is on would push the next tick back.
        if (m_readHooked && enabled && !readTimer)
            readTimerClock.start();
        // Stops on every disable, even one that is already off; stopping a stopped QTimer does
        // nothing.
        if (m_readHooked && !enabled)
            readTimerClock.stop();
        // Set after the checks above, which need the previous value to tell a change from a
        // repeat.
        readTimer = enabled;
    }
    void SetScreenTimerEnabled(bool enabled) override
    {
        calls << (enabled ? QStringLiteral("screenTimer+") : QStringLiteral("screenTimer-"));
        if (m_screenHooked && enabled && !screenTimer)
            screenTimerClock.start();
        if (m_screenHooked && !enabled)
            screenTimerClock.stop();
        screenTimer = enabled;
    }

private:
    bool m_readHooked = false;
    bool m_screenHooked = false;
};
