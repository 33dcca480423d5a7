/*
 * Applies the shared grid look. The row height is the height of the font set just above plus 6
 * pixels, so the font must be set first.
 */
#include "GridStyle.h"

#include "Fonts.h"

#include <QHeaderView>
#include <QTableView>

void StyleGrid(QTableView *grid)
{
    grid->setFont(TavrelFont(12));
    grid->horizontalHeader()->setFont(TavrelFont(12));
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
}
