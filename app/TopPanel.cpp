#include "TopPanel.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

TopPanel::TopPanel(QWidget *parent) : QWidget(parent) {}

void TopPanel::anchorRight(QWidget *w)
{
    m_rightAnchored.append({w, DesignWidth - w->geometry().right() - 1});
    relayout();
}

void TopPanel::autoSize(QLabel *label, QSize minimum)
{
    m_autoSized.append({label, minimum});
    relayout();
}

void TopPanel::relayout()
{
    // An empty label shows nothing and takes no room; not asking its size leaves its font
    // unloaded until it has text (the large rider font until the first scan).
    for (const auto &[label, minimum] : std::as_const(m_autoSized)) {
        const QSize text = label->text().isEmpty() ? QSize(0, 0) : label->sizeHint();
        label->resize(text.expandedTo(minimum));
    }
    // A right-anchored label that grew keeps its right edge and grows to the left.
    for (const auto &[w, gap] : std::as_const(m_rightAnchored))
        w->move(width() - gap - w->width(), w->y());
}

bool TopPanel::event(QEvent *e)
{
    // A child whose text changed asks its parent for a new layout; there is no layout manager
    // here, so this is where labels get their new size.
    if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show)
        relayout();
    return QWidget::event(e);
}

void TopPanel::resizeEvent(QResizeEvent *e)
{
    relayout();
    QWidget::resizeEvent(e);
}

void TopPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0xD4, 0xD4, 0xD4));
    p.drawLine(rect().bottomLeft(), rect().bottomRight());
}
