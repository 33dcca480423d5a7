// Any bytes as a Race Director export: the import either fails with its own error before it
// adds anything, or adds riders whose numbers are unique and links that point at them.
#include "ImportHost.h"
#include "QuietImportHost.h"
#include "RaceDirectorImport.h"
#include "WorkingTables.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    WorkingTables w;
    QuietImportHost host;
    try {
        RaceDirectorImport(w, host).ImportBytes(bytes);
    } catch (const JsonImportError &) {
        if (w.TableRider.RecordCount() != 0 || w.TableTransponder.RecordCount() != 0)
            std::abort();
        return 0;
    }
    QSet<qint64> ids;
    for (int r = 0; r < w.TableRider.RecordCount(); ++r)
        ids.insert(std::get<qint64>(w.TableRider.ValueAt(r, 0)));
    for (int r = 0; r < w.TableTransponder.RecordCount(); ++r) {
        if (!ids.contains(std::get<qint64>(w.TableTransponder.ValueAt(r, 1))))
            std::abort();
    }
    if (ids.size() != w.TableRider.RecordCount() ||
        w.TableRider.GetState() != MemTable::State::Browse ||
        w.TableTransponder.GetState() != MemTable::State::Browse)
        std::abort();
    return 0;
}
