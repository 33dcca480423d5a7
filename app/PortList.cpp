#include "PortList.h"

#include <QSerialPortInfo>

#include <algorithm>

QStringList SortedPortNames(const QStringList &names)
{
    QStringList result;
    for (const QString &name : names) {
        if (!name.isEmpty() && !result.contains(name))
            result.append(name);
    }
    // Ties in the case-insensitive order are broken by exact text, so the order never depends
    // on the order the system reported the ports in.
    std::sort(result.begin(), result.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return result;
}

QStringList SystemPortNames()
{
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        names.append(info.portName());
    return names;
}
