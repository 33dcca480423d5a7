#pragma once

#include <QProcess>
#include <QStringList>

// What an independent reader (Python's openpyxl) finds in a workbook, one fact a line; see
// read_workbook.py. A workbook it cannot open gives the line "unreadable: <its error>".
// `allSheets` adds the cells of every sheet, each named "<sheet>!<cell>".
inline QStringList ReadWorkbook(const QString &path, bool allSheets = false)
{
    QStringList arguments = {QStringLiteral(TAVREL_TEST_DATA "/read_workbook.py"), path};
    if (allSheets)
        arguments << QStringLiteral("--all-sheets");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {QStringLiteral("unreadable: ") + QString::fromUtf8(python.readAllStandardError())};
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The cell lines only ("A1 s General text").
inline QStringList WorkbookCells(const QStringList &facts)
{
    QStringList cells;
    for (const QString &line : facts)
        if (!line.startsWith(QLatin1String("sheets ")) &&
            !line.startsWith(QLatin1String("width ")) && !line.startsWith(QLatin1String("font ")))
            cells << line;
    return cells;
}
