// Any bytes as a Race Director export: the import either fails with its own error before it
// adds anything, or adds riders whose numbers are unique and links that point at them.
#include "ImportHost.h"
#include "QuietImportHost.h"
#include "RaceDirectorImport.h"
#include "RiderInvariants.h"
#include "WorkingTables.h"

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
    if (!RidersAndLinksAreSound(w))
        std::abort();
    return 0;
}
