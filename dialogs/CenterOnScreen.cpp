/*
 * Places a window at the centre of its parent's screen, or of the primary screen without a parent,
 * using the window's current size, so the size must be final before the call.
 */
#include "CenterOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterOnScreen(QWidget *window, const QWidget *parent)
{
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}
