#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

class QLabel;

// The white information panel across the top of the main window. Its children sit at fixed
// places from the top-left corner; some keep their distance to the right edge instead, and
// labels can size themselves to their text whenever it changes.
class TopPanel : public QWidget
{
    Q_OBJECT
public:
    // Width of the panel the right-edge distances are measured against.
    static constexpr int DesignWidth = 1082;

    explicit TopPanel(QWidget *parent = nullptr);

    // Keeps `w` (placed for the design width) at its distance from the right edge.
    void anchorRight(QWidget *w);
    // Makes `label` as large as its text needs (but at least `minimum`), now and after every
    // change of its text; without text it takes no room.
    void autoSize(QLabel *label, QSize minimum = QSize());
    void relayout();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QPair<QWidget *, int>> m_rightAnchored; // widget, distance to the right edge
    QList<QPair<QLabel *, QSize>> m_autoSized;
};
