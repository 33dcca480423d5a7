#include "WielrendataStager.h"

#include "ImportText.h"
#include "MemTable.h"

#include <array>

namespace {

constexpr int kFields = 15;
// Staging column of each field position; Additional5 gets no field.
const std::array<const char *, kFields> kColumnOfField = {
    "No",           "Class",           "FirstName",
    "LastName",     "CarRegistration", "DriverRegistration",
    "Transponder1", "Transponder2",    "Additional1",
    "Additional2",  "Additional3",     "Additional4",
    "Additional6",  "Additional7",     "Additional8"};

// How often the progress window gets a chance to repaint and take a click.
constexpr int kLinesPerStep = 256;

// Where the line that the LF at `lf` ends stops: a CR right before the LF belongs to the line
// end (CR LF), a CR anywhere else is part of the line.
qsizetype lineEnd(QStringView text, qsizetype lineStart, qsizetype lf)
{
    return lf > lineStart && text[lf - 1] == u'\r' ? lf - 1 : lf;
}

} // namespace

std::vector<QStringView> WielrendataStager::SplitLines(QStringView text)
{
    std::vector<QStringView> lines;
    const qsizetype n = text.size();
    const QChar *p = text.data();
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c == u'"') {
            if (i == 0 || p[i - 1] != u'\\')
                quoted = !quoted;
        } else if (c == u'\n' && !quoted) {
            lines.push_back(text.mid(start, lineEnd(text, start, i) - start));
            start = i + 1;
        }
    }
    // A final line end ends the last line; it does not start an empty one.
    if (start < n)
        lines.push_back(text.mid(start));
    return lines;
}

QString WielrendataStager::UnquoteField(QStringView field)
{
    if (!field.contains(u'"'))
        return field.toString();
    if (field.startsWith(u'"'))
        field = field.mid(1);
    if (field.endsWith(u'"'))
        field.chop(1);
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        out.append(field[i]);
        if (field[i] == u'"') {
            while (i + 1 < field.size() && field[i + 1] == u'"')
                ++i;
        }
    }
    return out;
}

std::vector<QString> WielrendataStager::SplitFields(QStringView line, int maxFields)
{
    std::vector<QString> fields;
    fields.reserve(size_t(maxFields));
    const qsizetype n = line.size();
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i <= n && int(fields.size()) < maxFields; ++i) {
        if (i == n) {
            fields.push_back(UnquoteField(line.mid(start)));
            break;
        }
        const char16_t c = line[i].unicode();
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            fields.push_back(UnquoteField(line.mid(start, i - start)));
            start = i + 1;
        }
    }
    return fields;
}

StageResult WielrendataStager::StageFile(const QString &fileName, MemTable &staging,
                                         StageProgress *progress)
{
    const QByteArray bytes = ReadImportFile(fileName);
    return StageText(DecodeImportText(bytes), staging, progress);
}

StageResult WielrendataStager::StageText(const QString &text, MemTable &staging,
                                         StageProgress *progress)
{
    if (!staging.Active())
        staging.Open();
    staging.Clear();
    std::array<int, kFields> columns;
    for (size_t f = 0; f < columns.size(); ++f)
        columns[f] = staging.ColumnIndex(QLatin1String(kColumnOfField[f]));

    QStringView body(text);
    // End-of-file marks some old tools write.
    while (!body.isEmpty() && (body.back() == QChar(0x1A) || body.back() == QChar(0x1B)))
        body.chop(1);
    const std::vector<QStringView> lines = SplitLines(body);

    StageResult result;
    if (progress)
        progress->Begin(body.size());
    // Line 0 is the caption.
    for (size_t line = 1; line < lines.size(); ++line) {
        if (progress && line % kLinesPerStep == 0 &&
            !progress->Step(lines[line].data() - body.data())) {
            result.cancelled = true;
            break;
        }
        std::vector<QString> fields = SplitFields(lines[line], kFields);
        try {
            staging.Append();
            for (size_t f = 0; f < fields.size(); ++f) {
                // An empty field leaves its column empty; the table converts and cuts the rest
                // (a start number that is no whole number stops the staging here).
                if (!fields[f].isEmpty())
                    staging.FieldAt(columns[f]).SetAsString(std::move(fields[f]));
            }
            staging.Post();
        } catch (const std::exception &e) {
            staging.Cancel();
            result.error = QStringLiteral("Error tijdens het importeren van data.\n%1")
                               .arg(QString::fromUtf8(e.what()));
            break;
        }
    }
    result.staged = staging.RecordCount();
    if (progress)
        progress->Finish(result.error);
    return result;
}
