#include "UnMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setOrganizationName(QStringLiteral("Korvelin"));
    TFrmTavrel window;
    window.showMaximized();
    return app.exec();
}
