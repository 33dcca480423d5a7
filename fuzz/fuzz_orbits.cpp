// Arbitrary bytes as an Orbits 4 participant file: reading every member of the binding,
// writing through it, and the import into the working tables must never crash, hang or leak.
#include "DRAVOrbits_participant.h"
#include "Orbits4Import.h"
#include "QuietImportHost.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Runs one read and swallows only XMLError, so a bad value in one member does not stop the rest;
// any other exception still reaches the fuzzer.
template <class F> void attempt(F read)
{
    try {
        read();
    } catch (const XMLError &) {
    }
}

void readCompetitors(const std::shared_ptr<IXMLCompetitorsType> &competitors)
{
    // Competitor lists are capped at 100 and group lists at 50, so a large input cannot make one
    // run take too long.
    const int n = std::min(competitors->Count(), 100);
    for (int j = 0; j < n; ++j) {
        auto c = competitors->Competitor(j);
        attempt([&] { c->Registration(); });
        attempt([&] { c->Driverregistration(); });
        attempt([&] { c->Points(); });
        attempt([&] { c->Additional1(); });
        attempt([&] { c->Additional3(); });
        attempt([&] { c->Additional4(); });
        attempt([&] { c->Additional7(); });
        attempt([&] { c->Additional8(); });
        (void)(c->Firstname() + c->Lastname() + c->No() + c->Class() + c->Startpos() +
               c->Transponders() + c->Hidden() + c->Additional2() + c->Additional6());
        attempt([&] { c->Text(); });
    }
}

void readAll(const std::shared_ptr<IXMLGroupsType> &groups)
{
    const int n = std::min(groups->Count(), 50);
    for (int i = 0; i < n; ++i) {
        auto group = groups->Group(i);
        (void)(group->Name() + group->Description());
        attempt([&] { group->Id(); });
        attempt([&] { group->Categories(); });
        readCompetitors(group->Competitors());
        auto run = group->Runs()->Run();
        (void)(run->Name() + run->Shortname() + run->Date() + run->Time() + run->Type() +
               run->Copyfromgroup() + run->Startmethod() + run->Autofinishmethod() +
               run->Qualificationtype() + run->Qualificationvalue() + run->Countfirst());
        readCompetitors(run->Competitors());
        auto category = run->Categories()->Category();
        attempt([&] { category->Name(); });
        attempt([&] { category->Image(); });
        attempt([&] { category->Id(); });
        (void)category->Description();
        readCompetitors(category->Competitors());
        (void)group->ChildNode("runs");
    }
}

void writeSome(const std::shared_ptr<IXMLGroupsType> &groups)
{
    // An empty groups list gets a group added, so the writes below always have a group to work on.
    auto group = groups->Count() > 0 ? groups->Group(0) : groups->Add();
    auto competitors = group->Runs()->Run()->Competitors();
    auto kept = competitors->Count() > 0 ? competitors->Competitor(0) : nullptr;
    // Insert at 0 shifts the former first competitor to index 1, so Delete(0) removes the inserted
    // one again while `added` is still held and read at the end.
    auto added = competitors->Insert(0);
    added->SetRegistration(7);
    added->SetTransponders("A,B");
    group->Runs()->Run()->Categories()->Category()->SetId(3);
    competitors->Delete(0);
    if (kept) {
        // kept is taken out of the list and then written to, exercising a node that is no longer
        // among the competitors.
        competitors->Remove(kept);
        kept->SetLastname("x");
    }
    (void)added->Registration();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TXMLDocument document;
    try {
        // Bytes that are not well-formed XML end the run here.
        document.LoadFromXML(bytes);
    } catch (const XMLError &) {
        return 0;
    }
    try {
        auto groups = BindGroupsDocument(document);
        // Both conversion modes are read. Strict mode makes an empty attribute throw; lenient mode
        // reads it as 0 or empty text.
        SetNullStrictConvert(true);
        readAll(groups);
        SetNullStrictConvert(false);
        readAll(groups);
    } catch (const XMLError &) {
        return 0; // not a participant file
    }

    WorkingTables tables;
    tables.TableRider.Open();
    tables.TableTransponder.Open();
    QuietImportHost host(2);
    // The import runs on every document that bound, and its outcome is not checked; only a crash,
    // hang or leak counts.
    Orbits4Import(tables, host, document).ImportDocument();

    // The document is bound again because `groups` went out of scope with the try block.
    writeSome(BindGroupsDocument(document));
    return 0;
}
