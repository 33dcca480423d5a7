/*
 * Paints a vertical meter of one-pixel segments, two pixels apart, inside two bevels. Segments
 * light from the bottom in proportion to the position within the range. setPosition and setRange
 * keep the position clamped and schedule a repaint. The number of segments follows the current
 * height at each paint.
 */
#include "LevelBar.h"

#include <QPainter>

#include <algorithm>

LevelBar::LevelBar(QWidget *parent) : QWidget(parent) {}

void LevelBar::setPosition(int value)
{
    value = std::clamp(value, m_min, m_max);
    // An unchanged value causes no repaint.
    if (value == m_position)
        return;
    m_position = value;
    update();
}

void LevelBar::setRange(int minimum, int maximum)
{
    m_min = minimum;
    // The maximum is never below the minimum; an equal range lights no segment.
    m_max = std::max(minimum, maximum);
    m_position = std::clamp(m_position, m_min, m_max);
    update();
}

QRect LevelBar::segmentArea() const
{
    const int inset = OuterBevel + InnerBevel;
    return rect().adjusted(inset, inset, -inset, -inset);
}

int LevelBar::segmentCount() const
{
    const int h = segmentArea().height();
    // One segment for every two pixel rows, counting a last odd row. Example: the 203-pixel size
    // hint less 3 pixels of bevel on each side leaves 197 rows, giving 99 segments.
    return h > 0 ? (h + 1) / 2 : 0;
}

int LevelBar::litSegments() const
{
    const int count = segmentCount();
    if (m_max <= m_min)
        return 0;
    // Example: range 0 to 230, 99 segments, position 115 gives (115 × 99 + 115) / 230 = 50 lit
    // segments.
    const qint64 span = m_max - m_min;
    // Rounded, so the top segment lights only at the maximum's neighbourhood and 0 lights none.
    return int((qint64(m_position - m_min) * count + span / 2) / span);
}

QColor LevelBar::segmentColor(int index, int count, bool lit)
{
    // Bands by share of the bar: 25 % red, 30 % yellow, 45 % green.
    const int redEnd = (count * 25 + 50) / 100;
    // With 99 segments, redEnd is 25 and yellowEnd is 54: 25 red, 29 yellow and 45 green.
    const int yellowEnd = (count * 55 + 50) / 100;
    if (index < redEnd)
        return lit ? QColor(0xFF, 0x00, 0x00) : QColor(0x80, 0x00, 0x00);
    if (index < yellowEnd)
        return lit ? QColor(0xFF, 0xFF, 0x00) : QColor(0x80, 0x80, 0x00);
    return lit ? QColor(0x00, 0xFF, 0x00) : QColor(0x00, 0x80, 0x00);
}

void LevelBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    const QColor light(0xFF, 0xFF, 0xFF);
    const QColor shadow(0x80, 0x80, 0x80);
    const QColor dark(0x40, 0x40, 0x40);

    // The background and the black segment area are filled first; the bevel strips painted next
    // cover the border.
    p.fillRect(r, QColor(0xF0, 0xF0, 0xF0));
    p.fillRect(segmentArea(), Qt::black);

    // Raised outer bevel: light top and left, shadow bottom and right.
    p.fillRect(QRect(r.left(), r.top(), r.width(), OuterBevel), light);
    p.fillRect(QRect(r.left(), r.top(), OuterBevel, r.height()), light);
    p.fillRect(QRect(r.left(), r.bottom() - OuterBevel + 1, r.width(), OuterBevel), shadow);
    p.fillRect(QRect(r.right() - OuterBevel + 1, r.top(), OuterBevel, r.height()), shadow);

    // Lowered inner bevel: dark top and left, light bottom and right.
    const QRect in = r.adjusted(OuterBevel, OuterBevel, -OuterBevel, -OuterBevel);
    p.fillRect(QRect(in.left(), in.top(), in.width(), InnerBevel), dark);
    p.fillRect(QRect(in.left(), in.top(), InnerBevel, in.height()), dark);
    p.fillRect(QRect(in.left(), in.bottom() - InnerBevel + 1, in.width(), InnerBevel), light);
    p.fillRect(QRect(in.right() - InnerBevel + 1, in.top(), InnerBevel, in.height()), light);

    const QRect area = segmentArea();
    const int count = segmentCount();
    const int lit = litSegments();
    for (int i = 0; i < count; ++i) {
        // Segment 0 is the bottom pixel row, and each next segment is two rows higher, which
        // leaves one dark gap row between segments.
        const int y = area.bottom() - 2 * i;
        p.fillRect(QRect(area.left(), y, area.width(), 1), segmentColor(i, count, i < lit));
    }
}
