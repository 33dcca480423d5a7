#pragma once

#include <QString>

// Shows the text of --help and --version, or an error of the command line. A Windows program
// without a console has nowhere to print it, so there it appears in a message box, as in other
// Windows programs, unless the output goes somewhere: a console, handles the program was
// started with (as QProcess does), or a file or pipe (`tavrel --version > versie.txt` in a
// command prompt, which hands the handles over without saying so). Elsewhere it goes to
// standard output, or standard error for an error.
void ShowOptionText(const QString &text, bool isError);
