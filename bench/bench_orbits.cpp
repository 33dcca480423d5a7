// Orbits 4 import of a large participant file against a bare parse of the same file.
#include "BenchReport.h"
#include "Orbits4Import.h"
#include "QuietImportHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Every attribute an Orbits 4 export writes, as it writes them.
QByteArray participantFile(int competitors, int perGroup)
{
    // Names are picked from the registration number: the first name changes with each rider and
    // the last name every eight, so registration 9 gives "Piet Jansen" and the 64 pairs repeat.
    static const char *first[] = {"Jan", "Piet", "Anna", "Eva", "Lars", "Sofie", "Daan", "Noor"};
    static const char *last[] = {"de Vries", "Jansen", "van den Berg", "Bakker",
                                 "Peeters",  "Smit",   "Müller",       "Janssens"};
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<groups>\n";
    int reg = 1;
    // Groups are added only while riders remain, so 10,000 riders at 500 per group give groups 0
    // to 19 with no empty group after them.
    for (int g = 0; reg <= competitors; ++g) {
        out += "  <group name=\"Categorie " + QByteArray::number(g) + " (C" +
               QByteArray::number(g) + ") - Ronde 1\" description=\"\" id=\"" +
               QByteArray::number(g + 1) +
               "\">\n    <categories>Cat</categories>\n"
               "    <runs>\n      <run name=\"Ronde 1\" shortname=\"R1\" date=\"2024-04-13\" "
               "time=\"10:00:00\" type=\"Race\" copyfromgroup=\"\" startmethod=\"Mass\" "
               "autofinishmethod=\"Laps\" qualificationtype=\"\" qualificationvalue=\"\" "
               "countfirst=\"0\">\n        <competitors>\n";
        // Each group takes up to perGroup riders; when the total is not a multiple, the last group
        // is shorter.
        for (int k = 0; k < perGroup && reg <= competitors; ++k, ++reg) {
            const QByteArray r = QByteArray::number(reg);
            // Every rider carries two transponders, 1000000+reg and 5000000+reg ("1000001,5000001"
            // for registration 1), and a start number reg % 999 + 1 that repeats after 999 riders.
            out += "          <competitor registration=\"" + r +
                   "\" driverregistration=\"\" firstname=\"" + first[reg % 8] + "\" lastname=\"" +
                   last[(reg / 8) % 8] + "\" no=\"" + QByteArray::number(reg % 999 + 1) +
                   "\" class=\"C" + QByteArray::number(g) + "\" startpos=\"" +
                   QByteArray::number(k + 1) + "\" transponders=\"" +
                   QByteArray::number(1000000 + reg) + "," + QByteArray::number(5000000 + reg) +
                   "\" hidden=\"0\" points=\"\" additional1=\"\" additional2=\"Team " +
                   QByteArray::number(reg % 50) +
                   "\" additional3=\"\" additional4=\"\" additional6=\"\" additional7=\"\" "
                   "additional8=\"\"/>\n";
        }
        // Closes the competitors, run, runs and group elements opened for this group.
        out += "        </competitors>\n      </run>\n    </runs>\n  </group>\n";
    }
    out += "</groups>\n";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("participants.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // A large real event; real start lists hold hundreds to a few thousand riders.
    file.write(participantFile(10000, 500));
    file.close();
    // pugixml takes a char path, so the name is put into the local file-name encoding once,
    // outside the timed parse.
    const QByteArray nativePath = QFile::encodeName(path);

    // Parse and import take turns so that a busy machine slows both alike; the best of each.
    double parse = 1e30, import = 1e30;
    int riders = 0, links = 0;
    for (int round = 0; round < 7; ++round) {
        parse = std::min(parse, bestSeconds([&] {
                             pugi::xml_document doc;
                             // A failed load ends the run instead of timing an error.
                             if (!doc.load_file(nativePath.constData()))
                                 std::abort();
                         }));
        // Only the import is timed, not building or dropping the tables.
        WorkingTables tables;
        // Declared inside the round, so each import starts on empty tables and the counts below
        // hold one import, not all seven.
        QuietImportHost host(2);
        TXMLDocument document;
        import = std::min(import, bestSeconds([&] {
            Orbits4Import(tables, host, document).ImportFile(path);
    }));
    riders = tables.TableRider.RecordCount();
    links = tables.TableTransponder.RecordCount();
}
// 10,000 riders with two links each make 20,000; any other count means the import did not do the
// full work, so no figure is reported.
if (riders != 10000 || links != 20000) {
    std::fprintf(stderr, "imported %d riders and %d links\n", riders, links);
    return 1;
}
std::fprintf(stderr, "parse %.1f ms, import %.1f ms\n", parse * 1000, import * 1000);
// Import time over parse time: 60 ms against 15 ms gives 4.
report("orbits_import_vs_parse", import / parse, 5);
return 0;
}
