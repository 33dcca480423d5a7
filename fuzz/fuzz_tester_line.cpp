// Any bytes from the serial line, in chunks of any size: framing and scan processing must end
// without a crash, keep the receive buffer bounded, never leave the scan list in edit or insert
// mode, and keep one scan row per code.
#include "LineFramer.h"
#include "ScanProcessor.h"
#include "WorkingTables.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

namespace {

class NoDisplay : public ScanDisplay
{
public:
    void SetTransponderCode(const QString &) override {}
    void SetRiderName(const QString &) override {}
    void SetRiderBIB(const QString &) override {}
    void ShowBattery(Battery) override {}
    void SetLevel(int position) override
    {
        if (position < 0 || position > ScanProcessor::MaxLevel)
            std::abort();
    }
    void SetTransponderCount(const QString &) override {}
    void SetCheckButtonCaption(const QString &) override {}
    void ShowCheckButtonPressedPicture() override {}
    void ShowCheckButtonNormalPicture() override {}
    void SetReadTimerEnabled(bool) override {}
    void SetScreenTimerEnabled(bool) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WorkingTables tables;
    NoDisplay display;
    ScanProcessor processor(tables, display);
    LineFramer framer;
    tables.ScanTable.Open();

    // Each chunk starts with a byte that gives its length, as the port hands bytes over in
    // pieces of any size.
    size_t i = 0;
    while (i < size) {
        const size_t len = std::min<size_t>(size - i - 1, data[i] % 64 + 1);
        const QByteArray chunk(reinterpret_cast<const char *>(data + i + 1), qsizetype(len));
        i += len + 1;
        try {
            if (const auto line = framer.Feed(chunk))
                processor.ProcessTesterLine(*line);
        } catch (const std::exception &) {
        }
        if (framer.Pending().size() > LineFramer::MaxPending)
            std::abort();
        if (tables.ScanTable.GetState() != MemTable::State::Browse)
            std::abort();
    }

    MemTable &scans = tables.ScanTable;
    QSet<QString> codes;
    for (int r = 0; r < scans.RecordCount(); ++r) {
        const Value v = scans.ValueAt(r, 0);
        const QString code = isNull(v) ? QString() : std::get<QString>(v);
        if (codes.contains(code))
            std::abort(); // a code is found again as stored, never added twice
        codes.insert(code);
    }
    return 0;
}
