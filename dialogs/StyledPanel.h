#pragma once

#include <QColor>
#include <QWidget>

// A plain panel: a solid or vertically shaded fill, an optional border line with a drop shadow
// and an optional lowered bevel inside it. Used for the dialog frames and the keypad display.
class StyledPanel : public QWidget
{
    Q_OBJECT
public:
    explicit StyledPanel(QWidget *parent = nullptr);

    void SetFill(const QColor &color, const QColor &colorTo = QColor());
    void SetBorder(const QColor &color, int shadow);
    void SetBevel(int width);

    // Space taken by border, shadow and bevel on each side; children go inside it.
    int FrameWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QColor m_colorTo;
    QColor m_border;
    int m_shadow = 0;
    int m_bevel = 0;
};
