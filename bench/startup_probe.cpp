// Started by bench_startup, built twice: as startup_tavrel it builds the main window as
// main.cpp does; as startup_bare, a program that links only Qt Widgets, a bare window with a
// menu bar and a table view. Either shows its window maximised and at the end of the first
// paint prints the steady clock in nanoseconds and quits. Given a file, it also saves a picture
// of the window as that first paint showed it (to compare the first frame before and after a
// change).
//
//   startup_tavrel|startup_bare [picture.png]

#ifdef STARTUP_TAVREL
#include "CommandLine.h"
#include "QtTexts.h"
#include "SessionStart.h"
#include "TavrelVersion.h"
#include "UnMain.h"
#endif

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// The window's first paint event starts one paint of the whole window; a zero timer set then
// runs once that paint is done.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QString picture) : m_picture(std::move(picture)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            auto *window = static_cast<QWidget *>(watched);
            QTimer::singleShot(0, [this, window] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("%lld\n",
                            static_cast<long long>(
                                std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stdout);
                // Nothing has changed the window since its first paint.
                if (!m_picture.isEmpty())
                    window->grab().save(m_picture);
                QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_picture;
    bool m_seen = false;
};

#ifndef STARTUP_TAVREL
std::unique_ptr<QMainWindow> bareWindow()
{
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("Bare"));
    QMenu *menu = window->menuBar()->addMenu(QStringLiteral("Bestand"));
    menu->addAction(QStringLiteral("Afsluiten"));
    auto *table = new QTableView;
    auto *model = new QStandardItemModel(0, 7, table);
    model->setHorizontalHeaderLabels({QStringLiteral("transpondercode"), QStringLiteral("lastscan"),
                                      QStringLiteral("BatteryOK"), QStringLiteral("signal"),
                                      QStringLiteral("hits"), QStringLiteral("BIB"),
                                      QStringLiteral("ScanRemark")});
    table->setModel(model);
    window->setCentralWidget(table);
    window->resize(1082, 666);
    return window;
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
#ifdef STARTUP_TAVREL
    // As main.cpp starts the program.
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setOrganizationName(QStringLiteral("Korvelin"));
    QApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));
    InstallDutchQtTexts();
    const CommandLine options = ReadCommandLine({QApplication::arguments().first()});
    StartDialogs startDialogs;
    bool endProgram = false;
    std::unique_ptr<WorkingSession> session = OpenWorkingSession(startDialogs, &endProgram);
    if (endProgram)
        return 1;
    auto window = std::make_unique<TFrmTavrel>();
    if (session)
        window->AttachSession(std::move(session));
#else
    auto window = bareWindow();
#endif
    FirstPaint firstPaint(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    window->installEventFilter(&firstPaint);
    window->showMaximized();
    return app.exec();
}
