/*
 * Moves a checked image's rows into a table. Each column definition is mapped by case-insensitive
 * name to a column of the given list. Rows are rebuilt in that column order unless the mapping is
 * already one to one, and over-long texts are cut. The table is then closed, cleared, given the
 * columns and rows, and reopened on its first row.
 */
#include "TableImage.h"

namespace TableImage {

void Apply(MemTable &table, Image &&image, const QVector<ColumnDef> &columns)
{
    // Where each column definition's values go; -1: nowhere, they are dropped.
    std::vector<int> target(size_t(image.columns.size()), -1);
    bool inPlace = image.columns.size() == columns.size();
    for (int i = 0; i < image.columns.size(); ++i) {
        for (int c = 0; c < columns.size(); ++c) {
            if (columns[c].name.compare(image.columns[i].name, Qt::CaseInsensitive) == 0) {
                target[size_t(i)] = c;
                break;
            }
        }
        // inPlace stays true only when both lists have the same length and every definition i
        // reaches column i, so rows keep their order untouched; a dropped definition (-1) ends it.
        inPlace = inPlace && target[size_t(i)] == i;
    }

    std::vector<std::vector<Value>> rows = std::move(image.rows);
    for (std::vector<Value> &row : rows) {
        if (!inPlace) {
            std::vector<Value> placed(size_t(columns.size()));
            for (size_t i = 0; i < row.size(); ++i) {
                if (target[i] >= 0)
                    placed[size_t(target[i])] = std::move(row[i]);
            }
            row = std::move(placed);
        }
        // Texts longer than their column are cut, as when they are stored by hand.
        for (int c = 0; c < columns.size(); ++c) {
            if (columns[c].type != ColumnType::Text || columns[c].size <= 0)
                continue;
            if (auto *text = std::get_if<QString>(&row[size_t(c)]);
                text && text->size() > columns[c].size)
                text->truncate(columns[c].size);
        }
    }

    table.Close();
    table.Clear();
    table.SetColumns(columns);
    table.LoadRows(std::move(rows));
    table.Open();
    table.First();
}

} // namespace TableImage
