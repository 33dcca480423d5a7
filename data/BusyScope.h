#pragma once

// Shows the hourglass of `Screen` (anything with BeginBusy and EndBusy) for the lifetime of the
// object, so every Begin is matched by an End, also when the work fails.
template <class Screen>
class BusyScope
{
public:
    explicit BusyScope(Screen &screen) : m_screen(screen) { m_screen.BeginBusy(); }
    ~BusyScope() { m_screen.EndBusy(); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    Screen &m_screen;
};
