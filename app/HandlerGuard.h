#pragma once

#include <QString>

#include <functional>

class QWidget;

// Runs one event handler. An exception that escapes it ends the handler and is shown in the
// standard error box (its message and an OK button); the event loop then goes on with the next
// event. Qt must never see an exception, so every slot wired to a UI, timer or serial event
// runs through here.
void RunGuarded(QWidget *parent, const std::function<void()> &handler);

// Shows the standard error box; modal, returns when the operator pressed OK.
void ShowErrorBox(QWidget *parent, const QString &message);

// Replaces the error box, so tests can collect the messages instead of answering a modal box.
// Returns the previous hook; an empty hook restores the real box.
using ErrorBoxHook = std::function<void(QWidget *parent, const QString &message)>;
ErrorBoxHook SetErrorBoxHook(ErrorBoxHook hook);
