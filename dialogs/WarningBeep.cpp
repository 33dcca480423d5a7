#include "WarningBeep.h"

#include <QApplication>

namespace {
BeepHandler g_handler = nullptr;
}

void WarningBeep()
{
    if (g_handler) {
        g_handler();
        return;
    }
    // On Windows this is MessageBeep with the default sound.
    QApplication::beep();
}

BeepHandler SetBeepHandler(BeepHandler handler)
{
    const BeepHandler previous = g_handler;
    g_handler = handler;
    return previous;
}
