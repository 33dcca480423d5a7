#include "WielrendataStager.h"

#include "ImportText.h"
#include "MemTable.h"

#include <array>
#include <cstring>
#include <iterator>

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

bool isWholeNumberColumn(ColumnType type)
{
    return type == ColumnType::Int16 || type == ColumnType::Int32 || type == ColumnType::UInt16;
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
                                         StageProgress *progress, std::vector<StagedRider> *rows)
{
    const QByteArray bytes = ReadImportFile(fileName);
    return StageText(DecodeImportText(bytes), staging, progress, rows);
}

StageResult WielrendataStager::StageText(const QString &text, MemTable &staging,
                                         StageProgress *progress, std::vector<StagedRider> *rows)
{
    if (!staging.Active())
        staging.Open();
    staging.Clear();

    std::array<int, kFields> columns;
    std::array<bool, kFields> whole;
    for (int f = 0; f < kFields; ++f) {
        columns[size_t(f)] = staging.ColumnIndex(QLatin1String(kColumnOfField[size_t(f)]));
        whole[size_t(f)] = isWholeNumberColumn(staging.Columns()[columns[size_t(f)]].type);
    }

    // What the import reads of each row is kept as the row is filled. A text the column keeps
    // as it is given (plain ASCII that fits) is kept as given; any other value is read back
    // from the row, so the import sees exactly what the table holds.
    QString StagedRider::*const textOf[] = {&StagedRider::firstName, &StagedRider::lastName,
                                            &StagedRider::license, &StagedRider::transponder1,
                                            &StagedRider::transponder2};
    const int textColumn[] = {staging.ColumnIndex(QStringLiteral("FirstName")),
                              staging.ColumnIndex(QStringLiteral("LastName")),
                              staging.ColumnIndex(QStringLiteral("DriverRegistration")),
                              staging.ColumnIndex(QStringLiteral("Transponder1")),
                              staging.ColumnIndex(QStringLiteral("Transponder2"))};
    const int colNo = staging.ColumnIndex(QStringLiteral("No"));
    std::array<QString StagedRider::*, kFields> capturedAs{};
    std::array<int, kFields> sizeOf{};
    for (size_t f = 0; f < size_t(kFields); ++f) {
        sizeOf[f] = staging.Columns()[columns[f]].size;
        for (size_t t = 0; t < std::size(textColumn); ++t) {
            if (columns[f] == textColumn[t])
                capturedAs[f] = textOf[t];
        }
    }
    StagedRider current;
    auto keep = [&](size_t f, const QString &given) {
        if (!rows)
            return;
        if (columns[f] == colNo) {
            const MemTable::Field no = staging.FieldAt(colNo);
            if (!no.IsNull())
                current.no = no.AsInteger();
        } else if (QString StagedRider::*text = capturedAs[f]) {
            char16_t any = 0;
            for (QChar c : given)
                any |= c.unicode();
            const bool asGiven = any < 0x80 && (sizeOf[f] <= 0 || given.size() <= sizeOf[f]);
            current.*text = asGiven ? given : staging.FieldAt(columns[f]).AsString();
        }
    };
    if (rows) {
        rows->clear();
        rows->reserve(size_t(text.size() / 64)); // a guess at the lines of a usual export
    }

    QStringView body(text);
    // End-of-file marks some old tools write.
    while (!body.isEmpty() && (body.back() == QChar(0x1A) || body.back() == QChar(0x1B)))
        body.chop(1);

    // Repeated texts of a column share one copy.
    std::array<RecentTexts, kFields> recent;
    QString unquoted;
    QString own;
    auto store = [&](size_t f, QStringView field, bool hasQuote) {
        if (hasQuote) {
            unquoted = UnquoteField(field);
            field = unquoted;
        }
        if (field.isEmpty())
            return;
        const MemTable::Field column = staging.FieldAt(columns[f]);
        qint64 number = 0;
        if (whole[f] && ParsePlainDigits(field, &number)) {
            column.SetAsInteger(number);
            if (rows && columns[f] == colNo)
                current.no = number;
            return;
        }
        // By reference: every copy of a text costs a locked count.
        const QString *given = &unquoted; // a quoted field has a copy of its own already
        if (whole[f]) {
            own = field.toString(); // the table words the error
            given = &own;
        } else if (!hasQuote) {
            given = &recent[f].Get(field);
        }
        column.SetAsString(*given);
        keep(f, *given);
    };

    // One pass over the text cuts it as SplitLines and each line as SplitFields would: the
    // line's quote state runs on through the whole text (a quote after a backslash does not
    // count), the field's starts afresh on every line. Fields wait in views until the line
    // is complete, and then become one row.
    struct Cut
    {
        QStringView text;
        bool hasQuote;
    };
    std::array<Cut, kFields> fields;
    size_t fieldCount = 0;
    StageResult result;
    if (progress)
        progress->Begin(body.size());
    const QChar *p = body.data();
    const qsizetype n = body.size();
    size_t line = 0; // 0 is the caption
    qsizetype lineStart = 0;
    qsizetype fieldStart = 0;
    bool lineQuoted = false;
    bool fieldQuoted = false;
    bool hasQuote = false;
    // Ends the line before `end`; false when the staging stops.
    auto endLine = [&](qsizetype end) {
        if (line > 0) {
            if (progress && line % kLinesPerStep == 0 && !progress->Step(lineStart)) {
                result.cancelled = true;
                return false;
            }
            if (fieldCount < size_t(kFields))
                fields[fieldCount++] = {body.mid(fieldStart, end - fieldStart), hasQuote};
            try {
                staging.Append();
                if (rows)
                    current = StagedRider();
                for (size_t f = 0; f < fieldCount; ++f)
                    store(f, fields[f].text, fields[f].hasQuote);
                staging.Post();
                if (rows)
                    rows->push_back(std::move(current));
            } catch (const std::exception &e) {
                staging.Cancel();
                result.error = QStringLiteral("Error tijdens het importeren van data.\n%1")
                                   .arg(QString::fromUtf8(e.what()));
                return false;
            }
        }
        ++line;
        fieldCount = 0;
        fieldQuoted = false;
        hasQuote = false;
        return true;
    };
    bool stopped = false;
    for (qsizetype i = 0; i < n; ++i) {
        // Four characters at a time while none of them is below ',' (so none is a quote, a
        // comma or a line feed): a lane of the word below it borrows and sets its top bit.
        while (i + 4 <= n) {
            quint64 word;
            memcpy(&word, p + i, sizeof word);
            if (((word - 0x002D002D002D002Dull) & ~word & 0x8000800080008000ull) != 0)
                break;
            i += 4;
        }
        if (i >= n)
            break;
        const char16_t c = p[i].unicode();
        if (c > u',')
            continue; // most characters: nothing to cut
        if (c == u'"') {
            if (i == 0 || p[i - 1] != u'\\')
                lineQuoted = !lineQuoted;
            fieldQuoted = !fieldQuoted;
            hasQuote = true;
        } else if (c == u',') {
            if (!fieldQuoted && fieldCount < size_t(kFields)) {
                fields[fieldCount++] = {body.mid(fieldStart, i - fieldStart), hasQuote};
                fieldStart = i + 1;
                hasQuote = false;
            }
        } else if (c == u'\n' && !lineQuoted) {
            if (!endLine(lineEnd(body, lineStart, i))) {
                stopped = true;
                break;
            }
            lineStart = fieldStart = i + 1;
        }
    }
    // A final line end ends the last line; it does not start an empty one.
    if (!stopped && lineStart < n)
        endLine(n);
    result.staged = staging.RecordCount();
    if (progress)
        progress->Finish(result.error);
    return result;
}
