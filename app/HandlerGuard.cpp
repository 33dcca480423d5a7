#include "HandlerGuard.h"

#include <QMessageBox>

#include <exception>

namespace {
ErrorBoxHook &hook()
{
    static ErrorBoxHook h;
    return h;
}
} // namespace

ErrorBoxHook SetErrorBoxHook(ErrorBoxHook h)
{
    ErrorBoxHook previous = std::move(hook());
    hook() = std::move(h);
    return previous;
}

void ShowErrorBox(QWidget *parent, const QString &message)
{
    if (hook()) {
        hook()(parent, message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tavrel"), message, QMessageBox::Ok,
                    parent);
    box.exec();
}

void RunGuarded(QWidget *parent, const std::function<void()> &handler)
{
    QString message;
    try {
        handler();
        return;
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Onbekende fout");
    }
    // The box runs its own event loop; showing it outside the catch block keeps the exception
    // object out of any nested handler.
    try {
        ShowErrorBox(parent, message);
    } catch (...) {
        // Nothing sensible is left to report to; the next event must still run.
    }
}
