/*
 * Checks a parsed image's field list against the table's fixed fields and builds the table's
 * columns after a load: first the fixed fields in order, with the sizes the file gives, then each
 * further field of the file as a new column. Last, it checks every column definition that reaches
 * one of these columns. Each failure is a FormatError, thrown before any table is touched.
 */
#include "TableImage.h"

namespace TableImage {

namespace {

int findColumn(const QVector<ColumnDef> &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Only text columns compare by size; every other type counts as 0, so a non-text file field with a
// size above 0 fails the size check.
int sizeOf(const ColumnDef &def)
{
    return def.type == ColumnType::Text ? def.size : 0;
}

} // namespace

QVector<ColumnDef> CheckFields(const Image &image, const QVector<ColumnDef> &fixedFields)
{
    const QVector<FieldEntry> &fields = image.fields;
    // The fixed fields must be the file's first fields, in the same order and with exactly the
    // same names; letter case counts here, unlike in the findColumn lookups below.
    if (fields.size() < fixedFields.size())
        throw FormatError(QStringLiteral(
            "The number of persistent fields is greater than the number of fields in the file"));

    QVector<ColumnDef> columns = fixedFields;
    for (int i = 0; i < fixedFields.size(); ++i) {
        const FieldEntry &field = fields[i];
        ColumnDef &fixed = columns[i];
        if (field.name != fixed.name)
            throw FormatError(QStringLiteral("The persistent field FieldName does not match the "
                                             "FieldName of the field in the file"));
        if (field.typeCode != TypeCodeOf(fixed.type))
            throw FormatError(QStringLiteral(
                "The persistent field Type does not match the Type of the field in the file"));
        // Example: a fixed text column of size 30 accepts a file field of size 20 and then takes
        // size 20, while a file size of 40 fails.
        if (field.size > sizeOf(fixed))
            throw FormatError(QStringLiteral(
                "The persistent field Size smaller then the Size of the field in the file"));
        // A text column of no size would take texts of any length.
        if (fixed.type == ColumnType::Text && field.size > 0)
            fixed.size = field.size;
    }

    for (int i = fixedFields.size(); i < fields.size(); ++i) {
        const FieldEntry &field = fields[i];
        ColumnDef def;
        def.name = field.name;
        if (!ColumnTypeOf(field.typeCode, &def.type))
            throw FormatError(QStringLiteral("veld %1 heeft een onbekend type (%2)")
                                  .arg(field.name)
                                  .arg(field.typeCode));
        if (field.name.isEmpty())
            throw FormatError(QStringLiteral("het bestand noemt een veld zonder naam"));
        // findColumn searches the columns gathered so far, so a further field that repeats the
        // name of a fixed field or of an earlier further field, in any letter case, is refused.
        if (findColumn(columns, field.name) >= 0)
            throw FormatError(
                QStringLiteral("veld %1 staat twee keer in het bestand").arg(field.name));
        def.size = def.type == ColumnType::Text ? field.size : 0;
        // A text field of size 3 gets display width 5, one of size 100 gets 40, and any other type
        // gets 10.
        def.displayWidth = def.type == ColumnType::Text ? qBound(5, int(field.size), 40) : 10;
        columns.push_back(def);
    }

    // Where the values go: a column definition reaches the column of its name, which must be
    // of its type and reached only once.
    std::vector<bool> reached(size_t(columns.size()), false);
    for (const ColumnEntry &column : image.columns) {
        const int target = findColumn(columns, column.name);
        if (target < 0)
            continue; // its values are read and dropped
        if (column.typeCode != TypeCodeOf(columns[target].type))
            throw FormatError(
                QStringLiteral("kolom %1 heeft in het bestand een ander type dan het veld")
                    .arg(column.name));
        if (reached[size_t(target)])
            throw FormatError(
                QStringLiteral("kolom %1 staat twee keer in het bestand").arg(column.name));
        reached[size_t(target)] = true;
    }
    return columns;
}

} // namespace TableImage
