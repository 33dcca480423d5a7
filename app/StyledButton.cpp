/*
 * Paints a flat button by hand: a face colour picked from the enabled, pressed and hover states, a
 * one-pixel border that turns blue under focus, then an optional picture at the left and a
 * word-wrapped caption in the remaining room. Hover enter and leave events force a repaint so the
 * face follows the mouse.
 */
#include "StyledButton.h"

#include "Fonts.h"

#include <QEvent>
#include <QPainter>

namespace {
const QColor Face(0xFF, 0xFF, 0xFF);
const QColor Border(0xD4, 0xD4, 0xD4);
const QColor FaceHot(0xD5, 0xE1, 0xF2);
const QColor FaceDown(0xA3, 0xBD, 0xE3);
const QColor BorderDown(0xA3, 0xBD, 0xE3);
const QColor Caption(0x50, 0x50, 0x50);
const QColor Focus(0x00, 0x9E, 0xE2);
} // namespace

StyledButton::StyledButton(QWidget *parent) : QAbstractButton(parent)
{
    // Without this attribute no HoverEnter or HoverLeave events arrive, and the face would not
    // change under the mouse.
    setAttribute(Qt::WA_Hover);
    setFont(TavrelFont(11));
    setFocusPolicy(Qt::StrongFocus);
}

void StyledButton::setPictures(const QPixmap &normal, const QPixmap &pressed)
{
    // Kept so showNormalPicture can undo showPressedPicture, which overwrites m_normal.
    m_given = normal;
    m_normal = normal;
    m_pressed = pressed;
    update();
}

QPixmap StyledButton::currentPicture() const
{
    // A disabled button never shows the pressed picture, even while held down.
    return isDown() && isEnabled() ? m_pressed : m_normal;
}

QColor StyledButton::faceColor() const
{
    if (!isEnabled())
        return Face;
    if (isDown())
        return FaceDown;
    if (underMouse())
        return FaceHot;
    return Face;
}

QColor StyledButton::borderColor() const
{
    return isEnabled() && isDown() ? BorderDown : Border;
}

bool StyledButton::event(QEvent *e)
{
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(e);
}

void StyledButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, faceColor());
    p.setPen(hasFocus() ? Focus : borderColor());
    // The one-pixel pen draws past the right and bottom edges, so the rectangle is shrunk by one.
    p.drawRect(r.adjusted(0, 0, -1, -1));

    QRect textRect = r.adjusted(6, 4, -6, -4);
    const QPixmap pic = currentPicture();
    if (!pic.isNull()) {
        const QSize logical = pic.deviceIndependentSize().toSize();
        // Shrinks the picture but never enlarges it: a 64×64 picture in a 201×105 button fits
        // 193×101, scales to 101×101, and is bounded back to 64×64.
        const QSize size =
            logical.scaled(r.size() - QSize(8, 4), Qt::KeepAspectRatio).boundedTo(logical);
        const QRect picRect(QPoint(r.left() + 4, r.top() + (r.height() - size.height()) / 2), size);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(picRect, pic);
        textRect.setLeft(picRect.right() + 6);
    }
    p.setPen(Caption);
    p.setFont(font());
    p.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text());
}
