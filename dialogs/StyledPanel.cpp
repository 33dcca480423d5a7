/*
 * Paints a panel in layers from the outside in: a drop shadow along the bottom and right, the
 * fill, a border line and a lowered bevel. Each layer shrinks the rectangle the next one uses. The
 * setters clamp and store values, then request a repaint. FrameWidth adds up the same insets so a
 * layout can keep children clear of them.
 */
#include "StyledPanel.h"

#include <QLinearGradient>
#include <QPainter>

StyledPanel::StyledPanel(QWidget *parent) : QWidget(parent) {}

void StyledPanel::SetFill(const QColor &color, const QColor &colorTo)
{
    m_color = color;
    m_colorTo = colorTo;
    update();
}

void StyledPanel::SetBorder(const QColor &color, int shadow)
{
    m_border = color;
    m_shadow = qMax(0, shadow);
    update();
}

void StyledPanel::SetBevel(int width)
{
    m_bevel = qMax(0, width);
    update();
}

int StyledPanel::FrameWidth() const
{
    // E.g. a border line, no shadow and a bevel of 3 give 4; without a valid border colour only
    // shadow and bevel count.
    return (m_border.isValid() ? 1 : 0) + m_shadow + m_bevel;
}

void StyledPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QRect r = rect();

    if (m_shadow > 0) {
        const QColor shadow(0, 0, 0, 70);
        p.fillRect(
            QRect(r.left() + m_shadow, r.bottom() - m_shadow + 1, r.width() - m_shadow, m_shadow),
            shadow);
        p.fillRect(QRect(r.right() - m_shadow + 1, r.top() + m_shadow, m_shadow,
                         r.height() - 2 * m_shadow),
                   shadow);
        r.adjust(0, 0, -m_shadow, -m_shadow);
    }

    // With neither colour valid nothing is filled, and whatever is behind the panel shows through.
    if (m_colorTo.isValid()) {
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0, m_color);
        gradient.setColorAt(1, m_colorTo);
        p.fillRect(r, gradient);
    } else if (m_color.isValid()) {
        p.fillRect(r, m_color);
    }

    if (m_border.isValid()) {
        p.setPen(m_border);
        // drawRect with a one-pixel pen covers one pixel past its rectangle on the right and
        // bottom, hence the shrink by one.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }

    // Lowered bevel: dark on top and left, light on bottom and right.
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    for (int i = 0; i < m_bevel; ++i) {
        const QRect b = r.adjusted(i, i, -i - 1, -i - 1);
        p.setPen(dark);
        p.drawLine(b.topLeft(), b.topRight());
        p.drawLine(b.topLeft(), b.bottomLeft());
        p.setPen(light);
        p.drawLine(b.bottomLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomRight());
    }
}
