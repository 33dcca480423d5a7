#pragma once

#include <QKeyEvent>

// Enter and Escape belong to no button at window level: only a focused control answers them,
// so a key held down while a dialog opens cannot answer it. True when the key was swallowed.
inline bool SwallowWindowLevelKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return true;
    default:
        return false;
    }
}
