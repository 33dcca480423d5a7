#pragma once

#include <QString>
#include <QStringView>

#include <vector>

class MemTable;

// Progress of the staging, shown by a window that keeps the event loop running.
class StageProgress
{
public:
    virtual ~StageProgress() = default;
    virtual void Begin(qint64 total) = 0;
    // Called now and then with the characters read so far. Returns false when the operator
    // cancelled; while the operator has paused, it returns only once resumed or cancelled.
    virtual bool Step(qint64 done) = 0;
    // The staging ended; errorText is empty unless a line stopped it.
    virtual void Finish(const QString &errorText) = 0;
};

struct StageResult
{
    int staged = 0;         // rows now in the staging table
    bool cancelled = false; // the operator cancelled in the progress window
    QString error;          // the importer's error text when a line stopped the staging
};

// Reads a registration export into the staging table TableWielrendata: one row per line after
// the caption line (blank lines included), fifteen comma-separated fields into their columns,
// the start number as a whole number. The staging stops at the first line that does not fit;
// the rows before it stay.
class WielrendataStager
{
public:
    // The staging table is emptied first. Throws ImportFileError when the file cannot be read.
    static StageResult StageFile(const QString &fileName, MemTable &staging,
                                 StageProgress *progress = nullptr);
    static StageResult StageText(const QString &text, MemTable &staging,
                                 StageProgress *progress = nullptr);

    // The lines of the text, cut at CR LF or a lone LF outside double quotes (a lone CR stays in
    // the line); a quote right after a backslash neither opens nor closes a field here. The
    // caption line is included.
    static std::vector<QStringView> SplitLines(QStringView text);
    // The fields of one line: split at commas outside double quotes, a quote at the start and
    // one at the end removed, runs of quotes inside collapsed to one.
    static std::vector<QString> SplitFields(QStringView line, int maxFields = 15);
    static QString UnquoteField(QStringView field);
};
