/*
 * Restricts a code to what Cp1252 can hold, then cuts it to the column's size; a size of zero or
 * less leaves any length.
 */
#include "TransponderCode.h"

#include "Cp1252.h"
#include "MemTable.h"

QString StoredTransponderCode(const MemTable &table, const QString &code)
{
    const ColumnDef &def = table.Columns()[table.ColumnIndex(QStringLiteral("transpondercode"))];
    QString stored = Cp1252::restrict(code);
    if (def.size > 0 && stored.size() > def.size)
        stored.truncate(def.size);
    return stored;
}
