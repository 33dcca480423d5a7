#pragma once

#include <QString>

// What the tester logic shows and switches on the main window. The window implements it with
// its labels, pictures, level bar, button and its two timers; tests use a recording fake.
class ScanDisplay
{
public:
    enum class Battery
    {
        Unknown, // both coloured pictures hidden: the grey battery shows
        Good,
        Low,
    };

    virtual ~ScanDisplay() = default;

    // LastTransponderCode: the code on the tester, or a status text such as "Wacht op scan".
    virtual void SetTransponderCode(const QString &text) = 0;
    virtual void SetRiderName(const QString &text) = 0;
    virtual void SetRiderBIB(const QString &text) = 0;
    virtual void ShowBattery(Battery state) = 0;
    // VrLevelBar1; the position is already within the bar's 0 to 230.
    virtual void SetLevel(int position) = 0;
    // TransponderCount: "Aantal Transponders: %d".
    virtual void SetTransponderCount(const QString &text) = 0;

    // BtnTransponderCheck.
    virtual void SetCheckButtonCaption(const QString &text) = 0;
    // The pressed-state (red) picture becomes the button's normal picture, and back to the
    // grey one when the tester is lost.
    virtual void ShowCheckButtonPressedPicture() = 0;
    virtual void ShowCheckButtonNormalPicture() = 0;

    // ReadTimer (polls the tester) and ScreenTimer (resets the display). Enabling a running
    // timer changes nothing; disabling and then enabling starts a full new period.
    virtual void SetReadTimerEnabled(bool enabled) = 0;
    virtual void SetScreenTimerEnabled(bool enabled) = 0;
};
