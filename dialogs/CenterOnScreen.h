#pragma once

class QWidget;

// Moves a top-level window to the middle of the screen its parent is on (or the primary screen).
void CenterOnScreen(QWidget *window, const QWidget *parent);
