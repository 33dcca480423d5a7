#pragma once

#include <QLabel>

// A picture that reports a click of the left mouse button.
class ClickableImage : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
