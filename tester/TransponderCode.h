#pragma once

#include <QString>

class MemTable;

// A transponder code as `table` keeps it in its transpondercode column: cut to the column's
// size, characters the tables cannot hold left out. Every lookup of a scanned code uses this
// form; a code longer than the column would otherwise never find the row it was stored in.
QString StoredTransponderCode(const MemTable &table, const QString &code);
