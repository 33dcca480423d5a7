/*
 * Loads Qt's Dutch qtbase translation from Qt's translations folder once per process; when loading
 * fails, the translator is deleted and a later call tries again.
 */
#include "QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void InstallDutchQtTexts()
{
    static bool installed = false;
    if (installed)
        return;
    // Parented to the application object, so it stays installed for the application's whole life.
    auto *texts = new QTranslator(QCoreApplication::instance()); // goes with the application
    if (texts->load(QLocale(QLocale::Dutch, QLocale::Netherlands), QStringLiteral("qtbase"),
                    QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(texts);
        installed = true;
    } else {
        delete texts;
    }
}
