#pragma once

#include <QStringList>

// Port names as the port list shows them: each name once, empty names dropped, sorted as text
// without regard to case (so COM10 comes before COM3).
QStringList SortedPortNames(const QStringList &names);

// Names of the serial ports the system lists right now.
QStringList SystemPortNames();
