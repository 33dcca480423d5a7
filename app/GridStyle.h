#pragma once

class QTableView;

// The look of every grid of the program: the window font for cells and titles, rows as high as
// the font needs, whole rows selected, one at a time.
void StyleGrid(QTableView *grid);
