#include "CommandLine.h"
#include "QtTexts.h"
#include "TavrelVersion.h"
#include "UnMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setOrganizationName(QStringLiteral("Korvelin"));
    QApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));
    InstallDutchQtTexts();
    const CommandLine options = ReadCommandLine(QApplication::arguments());
    TFrmTavrel window;
    if (!options.port.isEmpty())
        window.SelectPort(options.port);
    window.showMaximized();
    return app.exec();
}
