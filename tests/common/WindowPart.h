#pragma once

#include <QObject>
#include <QtGlobal>

// A control or component of a window, found by its objectName. The window keeps its controls to
// itself, so tests reach them the way they would reach any child. A missing one ends the test
// program with its name: every later check would be about nothing.
template <typename T> T *part(const QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("%s has no %s named %s", qPrintable(window.objectName()),
               T::staticMetaObject.className(), name);
    return found;
}
