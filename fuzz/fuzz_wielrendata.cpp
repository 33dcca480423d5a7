// Any bytes as a registration export: staging and turning the rows into riders must end
// without a crash, leave the tables out of insert mode, and never link to a missing rider.
#include "ImportHost.h"
#include "ImportText.h"
#include "QuietImportHost.h"
#include "RiderInvariants.h"
#include "WielrendataImport.h"
#include "WielrendataStager.h"
#include "WorkingTables.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    WorkingTables w;
    QuietImportHost host;
    const StageResult staged =
        WielrendataStager::StageText(DecodeImportText(bytes), w.TableWielrendata);
    if (staged.staged != w.TableWielrendata.RecordCount() ||
        w.TableWielrendata.GetState() != MemTable::State::Browse)
        std::abort();
    WielrendataImport(w, host).ImportStaged();

    if (!RidersAndLinksAreSound(w))
        std::abort();
    return 0;
}
