/*
 * Draws a rounded button filled with a vertical two-colour gradient chosen by its state, from one
 * of three preset colour sets. CurrentColors picks the pair for the current state and paintEvent
 * fills with it. Enter and leave events repaint so the hover colours follow the mouse, and Enter
 * clicks the button like Space while it has the focus.
 */
#include "GradientButton.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

ButtonAppearance ButtonAppearance::Plain()
{
    ButtonAppearance a;
    a.color = QColor(0xF7, 0xF7, 0xF7);
    a.colorTo = QColor(0xE1, 0xE1, 0xE1);
    a.hotColor = Qt::white;
    a.hotColorTo = Qt::white;
    a.downColor = QColor(0xC0, 0xC0, 0xC0);
    a.downColorTo = QColor(0xC0, 0xC0, 0xC0);
    a.disabledColor = QColor(0xF0, 0xF0, 0xF0);
    a.disabledColorTo = QColor(0xF0, 0xF0, 0xF0);
    a.borderColor = QColor(0x80, 0x80, 0x80);
    a.textColor = Qt::black;
    return a;
}

ButtonAppearance ButtonAppearance::Green()
{
    // Green and Red start from Plain and change only the rest, hover and pressed colours, so their
    // disabled, border and text colours stay those of Plain.
    ButtonAppearance a = Plain();
    a.color = QColor(0x80, 0xFF, 0x80);
    a.colorTo = QColor(0xE8, 0xFF, 0xE8);
    a.hotColor = QColor(0x80, 0xFF, 0x80);
    a.hotColorTo = QColor(0x00, 0x80, 0x00);
    a.downColor = QColor(0x00, 0x80, 0x00);
    a.downColorTo = QColor(0x80, 0xFF, 0x80);
    return a;
}

ButtonAppearance ButtonAppearance::Red()
{
    ButtonAppearance a = Plain();
    a.color = QColor(0xFF, 0x80, 0x80);
    a.colorTo = QColor(0xFF, 0xE6, 0xE6);
    a.hotColor = QColor(0xFF, 0x80, 0x80);
    a.hotColorTo = QColor(0x80, 0x00, 0x00);
    a.downColor = QColor(0x80, 0x00, 0x00);
    a.downColorTo = QColor(0xFF, 0x80, 0x80);
    return a;
}

bool ButtonAppearance::operator==(const ButtonAppearance &o) const
{
    return color == o.color && colorTo == o.colorTo && hotColor == o.hotColor &&
           hotColorTo == o.hotColorTo && downColor == o.downColor && downColorTo == o.downColorTo &&
           disabledColor == o.disabledColor && disabledColorTo == o.disabledColorTo &&
           borderColor == o.borderColor && textColor == o.textColor;
}

GradientButton::GradientButton(const QString &caption, QWidget *parent)
    : QAbstractButton(parent), m_appearance(ButtonAppearance::Plain())
{
    setText(caption);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void GradientButton::SetAppearance(const ButtonAppearance &appearance)
{
    m_appearance = appearance;
    update();
}

std::pair<QColor, QColor> GradientButton::CurrentColors() const
{
    // Checked in priority order: disabled before pressed, pressed before hovered, so a button held
    // down under the mouse shows the down colours.
    if (!isEnabled())
        return {m_appearance.disabledColor, m_appearance.disabledColorTo};
    if (isDown())
        return {m_appearance.downColor, m_appearance.downColorTo};
    if (underMouse())
        return {m_appearance.hotColor, m_appearance.hotColorTo};
    return {m_appearance.color, m_appearance.colorTo};
}

QSize GradientButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // E.g. a caption 40 pixels wide in a font 15 pixels high asks for 64 by 31.
    return QSize(fm.horizontalAdvance(text()) + 24, fm.height() + 16);
}

void GradientButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // Inset by half a pixel so the one-pixel border falls on pixel centres and is not clipped at
    // the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The radius is at most 6 and never more than a quarter of the shorter side: for a 100 by 20
    // button, r is 99 by 19 and the radius is 4.75.
    const qreal radius = qMin<qreal>(6.0, qMin(r.width(), r.height()) / 4);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);

    const auto [from, to] = CurrentColors();
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    p.fillPath(path, gradient);

    // Focus is shown by a darker, two-pixel border rather than a focus rectangle.
    QPen border(hasFocus() ? m_appearance.borderColor.darker(160) : m_appearance.borderColor);
    border.setWidthF(hasFocus() ? 2.0 : 1.0);
    p.setPen(border);
    p.drawPath(path);

    p.setPen(isEnabled() ? m_appearance.textColor : QColor(0x80, 0x80, 0x80));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

void GradientButton::keyPressEvent(QKeyEvent *event)
{
    // A focused button answers Enter as well as Space, like a native button does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void GradientButton::enterEvent(QEnterEvent *event)
{
    // Repaints on entering and leaving because CurrentColors depends on underMouse.
    update();
    QAbstractButton::enterEvent(event);
}

void GradientButton::leaveEvent(QEvent *event)
{
    update();
    QAbstractButton::leaveEvent(event);
}
