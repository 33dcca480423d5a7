#pragma once

#include "Dialogs.h"
#include "WorkingSession.h"

#include <memory>

// The program's claim on its data folder, made before the window opens. Returns the run's
// session; null when the program goes on without the recovery copy (the data folder cannot be
// determined or locked: the operator has been told why) or must end (`*endProgram`: another
// Tavrel works on the same data folder; the operator has been told, and nothing in the folder
// was touched).
std::unique_ptr<WorkingSession> OpenWorkingSession(Dialogs &dialogs, bool *endProgram);

// The question dialog without a main window, for what is said before it exists.
class StartDialogs : public Dialogs
{
public:
    int ShowNotification(const QString &Header, const QString &Tekst, int ButtonType,
                         bool ErrorSound) override;
    TNumericInPutResult ShowNumericInput(const QString &DefaultText, bool MaskInput,
                                         bool CurrencyInput, const QString &Header) override;
};
