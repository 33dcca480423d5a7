/*
 * Builds the program's font from an ordered list of sans families; a pixel size is used instead of
 * a point size, so the size does not depend on the screen's DPI.
 */
#include "Fonts.h"

#include <QStringList>

QFont TavrelFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Selawik"),
                      QStringLiteral("Open Sans"), QStringLiteral("Noto Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
