#pragma once

// The system's default warning sound. The only place that makes a sound.
void WarningBeep();

// Replaces what WarningBeep does (tests count beeps with it); returns the previous handler.
// Passing nullptr restores the system sound.
using BeepHandler = void (*)();
BeepHandler SetBeepHandler(BeepHandler handler);
