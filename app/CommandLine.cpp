/*
 * Reads the program's options with QCommandLineParser and gives the parser's own English texts in
 * Dutch through a translator that is installed only while ReadCommandLine runs. Options sets up
 * --help, --version and --port on a parser. ReadCommandLine handles parse errors, --version and
 * --help itself through ShowOptionText and then ends the program; --help-all is left to process.
 * AsksOnlyForText parses the same options without output or exit.
 */
#include "CommandLine.h"

#include "OptionTextOutput.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

#include <cstdlib>

namespace {

// Qt writes the parser's own texts (usage line, headings, standard options, errors) in
// English; the officials read Dutch. Only these texts are translated, so no translation
// files need to be shipped.
class ParserTexts : public QTranslator
{
public:
    // Answers only the parser's context; other contexts and unknown texts give an empty string,
    // which leaves Qt's English source text.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QCommandLineParser") != 0)
            return QString();
        return m_texts.value(QLatin1String(sourceText));
    }
    // Reports the translator as not empty, since it holds texts without a loaded translation file.
    bool isEmpty() const override { return false; }

private:
    // The keys must match Qt's English source texts exactly; any text missing here stays English.
    const QHash<QString, QString> m_texts{
        {QStringLiteral("Usage: %1"), QStringLiteral("Gebruik: %1")},
        {QStringLiteral("[options]"), QStringLiteral("[opties]")},
        {QStringLiteral("Options:"), QStringLiteral("Opties:")},
        {QStringLiteral("Arguments:"), QStringLiteral("Argumenten:")},
        {QStringLiteral("Displays help on commandline options."),
         QStringLiteral("Toont deze hulp bij de opties.")},
        {QStringLiteral("Displays help including Qt specific options."),
         QStringLiteral("Toont deze hulp met ook de opties van Qt.")},
        {QStringLiteral("Displays version information."),
         QStringLiteral("Toont het versienummer.")},
        {QStringLiteral("Unknown option '%1'."), QStringLiteral("Onbekende optie '%1'.")},
        {QStringLiteral("Unknown options: %1."), QStringLiteral("Onbekende opties: %1.")},
        {QStringLiteral("Missing value after '%1'."),
         QStringLiteral("Na '%1' ontbreekt een waarde.")},
        {QStringLiteral("Unexpected value after '%1'."),
         QStringLiteral("Onverwachte waarde na '%1'.")},
    };
};

// The program's options on a parser.
struct Options
{
    Options()
    {
        parser.setApplicationDescription(
            QStringLiteral("DRAV Tavrel: transponders van renners controleren met de tester aan de "
                           "jurytafel."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(port);
    }
    QCommandLineParser parser;
    // "naam" is the value name shown after --port in the help text.
    const QCommandLineOption port{
        QStringLiteral("port"),
        QStringLiteral("Kiest bij de start deze aansluiting van de tester in de poortlijst "
                       "(bijvoorbeeld COM3 of /dev/ttyUSB0)."),
        QStringLiteral("naam")};
};

// Shows the text as an error or as normal output according to the exit code, then ends the process
// with that code.
[[noreturn]] void exitWithText(const QString &text, int exitCode)
{
    ShowOptionText(text, exitCode != EXIT_SUCCESS);
    std::exit(exitCode);
}

} // namespace

CommandLine ReadCommandLine(const QStringList &arguments)
{
    // Installed before Options is built, because addHelpOption and addVersionOption translate
    // their descriptions at the moment they are called.
    ParserTexts texts;
    QCoreApplication::installTranslator(&texts);
    Options options;
    QCommandLineParser &parser = options.parser;
    // The same order as QCommandLineParser::process, which shows its texts in a message box on
    // Windows even when the output was redirected. --help-all, with Qt's own options, is left
    // to it.
    if (!parser.parse(arguments))
        exitWithText(QCoreApplication::applicationName() + QStringLiteral(": ") +
                         parser.errorText() + QLatin1Char('\n'),
                     EXIT_FAILURE);
    // The version text is the application name and version from QCoreApplication, so both must be
    // set beforehand.
    if (parser.isSet(QStringLiteral("version")))
        exitWithText(QCoreApplication::applicationName() + QLatin1Char(' ') +
                         QCoreApplication::applicationVersion() + QLatin1Char('\n'),
                     EXIT_SUCCESS);
    // With --help-all also set, this check is skipped so that process handles it.
    if (parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("help-all")))
        exitWithText(parser.helpText(), EXIT_SUCCESS);
    // After the checks above, this is left only for --help-all, which process shows before it
    // exits; otherwise it returns.
    parser.process(arguments);
    // Removed before `texts` leaves scope, so the application keeps no pointer to a destroyed
    // translator.
    QCoreApplication::removeTranslator(&texts);
    // Empty when --port was not given.
    return CommandLine{options.parser.value(options.port)};
}

bool AsksOnlyForText(const QStringList &arguments)
{
    // A fresh parser with no translator installed; nothing is shown and nothing exits, whatever
    // the arguments.
    Options options;
    QCommandLineParser &parser = options.parser;
    return parser.parse(arguments) &&
           (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")) ||
            parser.isSet(QStringLiteral("version")));
}
