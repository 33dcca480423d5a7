#pragma once

#include <QFont>

// The window's typeface at a pixel size. Segoe UI where it exists (Windows); elsewhere the
// closest humanist sans that is installed, at the same pixel size.
QFont TavrelFont(int pixelSize, bool bold = false);
