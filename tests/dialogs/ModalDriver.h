#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include <functional>

// Runs `steps` inside the nested loop once a modal dialog is open. The steps use real key and
// mouse events, the way an operator would.
inline void WhenModal(std::function<void(QDialog *)> steps, int delayMs = 0)
{
    QElapsedTimer clock;
    clock.start();
    auto *poller = new QTimer;
    poller->setInterval(10);
    QObject::connect(poller, &QTimer::timeout, [poller, steps, delayMs, clock] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Wait for activation, as an operator would, but not for ever.
        const bool ready = dialog && dialog->isVisible() && clock.elapsed() >= delayMs &&
                           (dialog->isActiveWindow() || clock.elapsed() > 1000);
        if (ready || clock.elapsed() > 10000) {
            poller->stop();
            poller->deleteLater();
        }
        if (ready)
            steps(dialog);
    });
    poller->start();
}

// Closes whatever modal dialog is still open after a while, so a failed step fails the test
// instead of hanging it.
class Watchdog
{
public:
    explicit Watchdog(int ms = 15000)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                m_fired = true;
                dialog->done(77);
            }
        });
        m_timer.start(ms);
    }
    bool Fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};
