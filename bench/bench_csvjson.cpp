// The registration and Race Director imports against the bare reading of the same bytes.
#include "BenchReport.h"
#include "ImportHost.h"
#include "QuietImportHost.h"
#include "RaceDirectorImport.h"
#include "WielrendataImport.h"
#include "WorkingTables.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The bare work and the import in alternating rounds, each timed by its best round: a machine
// that is busy for a while slows both alike instead of only one of them. Every import round
// gets fresh tables, made and freed outside the timing.
struct Timing
{
    double bare = 1e30;
    double import = 1e30;
};

Timing alternate(const std::function<void()> &bare,
                 const std::function<void(WorkingTables &)> &work, int rounds = 5)
{
    Timing best;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        bare();
        auto t1 = std::chrono::steady_clock::now();
        best.bare = std::min(best.bare, std::chrono::duration<double>(t1 - t0).count());

        auto tables = std::make_unique<WorkingTables>();
        t0 = std::chrono::steady_clock::now();
        work(*tables);
        t1 = std::chrono::steady_clock::now();
        best.import = std::min(best.import, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

QByteArray csvExport(int lines)
{
    QByteArray out = "Startnr,Categorie,Voornaam,Achternaam,Kenteken,Licentienr,Transponder 1,"
                     "Transponder 2,Club,Woonplaats,Geboortedatum,E-mail,Telefoon,Nationaliteit,"
                     "Ploeg\r\n";
    for (int i = 1; i <= lines; ++i) {
        out += QStringLiteral("%1,Elite Mannen,Renner,\"van der Berg, %1\",,%2,TR%3,TS%3,"
                              "WV Het Zuiden,Eindhoven,1990-01-01,renner%1@example.nl,"
                              "0612345678,NED,Team %4\r\n")
                   .arg(i)
                   .arg(10000000 + i)
                   .arg(i, 6, 10, QLatin1Char('0'))
                   .arg(i % 50)
                   .toUtf8();
    }
    return out;
}

QByteArray jsonExport(int riders)
{
    QByteArray out = R"({"event": {"name": "Omloop", "date": "2026-04-12"}, "riders": [)";
    for (int i = 1; i <= riders; ++i) {
        if (i > 1)
            out += ",\n";
        out += QStringLiteral(R"({"id": %1, "bib": %2, "name": "Renner van der Berg %1", )"
                              R"("race": "Categorie %3", "team": "Team %3", )"
                              R"("transponder": [{"code": "TR%4"}, {"code": "TS%4"}]})")
                   .arg(i)
                   .arg(i % 1000)
                   .arg(i % 40)
                   .arg(i, 6, 10, QLatin1Char('0'))
                   .toUtf8();
    }
    out += "]}";
    return out;
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
}

} // namespace

// A large real event; real start lists hold hundreds to a few thousand riders.
constexpr int kRiders = 10000;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QuietImportHost host;

    const QString csv = dir.filePath("export.csv");
    writeFile(csv, csvExport(kRiders));
    // Bare: read, decode and cut the text into lines and fields at every comma.
    volatile qsizetype sink = 0;
    const Timing csvTiming = alternate(
        [&] {
            QFile f(csv);
            if (!f.open(QIODevice::ReadOnly))
                std::abort();
            const QString text = QString::fromUtf8(f.readAll());
            qsizetype fields = 0;
            for (QStringView line : QStringView(text).split(u"\r\n"))
                fields += line.split(u',').size();
            sink = fields;
        },
        [&](WorkingTables &w) {
            WielrendataImport(w, host).ImportFile(csv);
            if (w.TableRider.RecordCount() != kRiders)
                std::abort();
        });
    const double bareCsv = csvTiming.bare, importCsv = csvTiming.import;
    // The target leaves room for the plain per-row code of the import; work that grew with the
    // table would leave it far behind.
    report("csv_import_vs_read", importCsv / bareCsv, 8);

    const QString json = dir.filePath("startlijst.json");
    const QByteArray jsonBytes = jsonExport(kRiders);
    writeFile(json, jsonBytes);
    // Bare: read and parse in place with the import's own parse (the very same code, so that
    // where the compiler happens to place the parser's loops counts alike), nothing decoded or
    // stored.
    const Timing jsonTiming = alternate(
        [&] {
            QFile f(json);
            if (!f.open(QIODevice::ReadOnly))
                std::abort();
            QByteArray bytes = f.readAll();
            const rapidjson::Document doc = ParseJsonInPlace(bytes.data());
            sink = doc["riders"].Size();
        },
        [&](WorkingTables &w) {
            RaceDirectorImport(w, host).ImportFile(json);
            if (w.TableRider.RecordCount() != kRiders)
                std::abort();
        });
    const double bareJson = jsonTiming.bare, importJson = jsonTiming.import;
    report("json_import_vs_parse", importJson / bareJson, 5);
    std::printf("(csv %.3f s against %.3f s; json %.3f s against %.3f s)\n", importCsv, bareCsv,
                importJson, bareJson);
    return 0;
}
