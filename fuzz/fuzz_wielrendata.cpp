// Any bytes as a registration export: staging and turning the rows into riders must end
// without a crash, leave the tables out of insert mode, and never link to a missing rider.
#include "ImportHost.h"
#include "ImportText.h"
#include "QuietImportHost.h"
#include "WielrendataImport.h"
#include "WielrendataStager.h"
#include "WorkingTables.h"

#include <QSet>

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

    QSet<qint64> ids;
    for (int r = 0; r < w.TableRider.RecordCount(); ++r)
        ids.insert(std::get<qint64>(w.TableRider.ValueAt(r, 0)));
    for (int r = 0; r < w.TableTransponder.RecordCount(); ++r) {
        if (!ids.contains(std::get<qint64>(w.TableTransponder.ValueAt(r, 1))))
            std::abort();
    }
    if (ids.size() != w.TableRider.RecordCount() ||
        w.TableRider.GetState() != MemTable::State::Browse)
        std::abort();
    return 0;
}
