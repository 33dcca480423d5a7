#pragma once

#include <QString>
#include <QStringList>

// What the officials can give the program when they start it.
struct CommandLine
{
    // The tester's port to preselect in the port box; empty when none was given.
    QString port;
};

// Reads the options of `arguments` (the program name first). --help and --version print their
// text and end the program, as does an unknown option with its error; all texts are Dutch.
// Needs the application object.
CommandLine ReadCommandLine(const QStringList &arguments);

// True when `arguments` only ask for a text (--help, --help-all, --version): the program can
// answer them without a window, so also where there is no display.
bool AsksOnlyForText(const QStringList &arguments);
