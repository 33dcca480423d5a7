#pragma once

#include <QString>

// Result of the numeric keypad: the typed text, and whether the operator confirmed it.
struct TNumericInPutResult
{
    QString input;
    bool valid = false;
};

// The two modal dialogs as the logic sees them. The main window implements this with the real
// dialogs; tests implement it with a recording fake.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // 1 for the left button (OK / Ja), 2 for the right button and any other way of closing.
    virtual int ShowNotification(const QString &Header, const QString &Tekst, int ButtonType,
                                 bool ErrorSound) = 0;
    virtual TNumericInPutResult ShowNumericInput(const QString &DefaultText, bool MaskInput,
                                                 bool CurrencyInput, const QString &Header) = 0;
};
