#pragma once

#include <QAbstractButton>
#include <QPixmap>

// The flat, square-cornered start button: white face, grey border, light blue under the mouse,
// darker blue while pressed; a picture to the left of a word-wrapped caption. The pressed
// picture shows while the button is held down; once the tester has answered, the caller makes
// it the normal picture for good (showPressedPicture).
class StyledButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit StyledButton(QWidget *parent = nullptr);

    void setPictures(const QPixmap &normal, const QPixmap &pressed);
    QPixmap normalPicture() const { return m_normal; }
    QPixmap pressedPicture() const { return m_pressed; }
    // Replaces the normal (and disabled) picture by the pressed one, until showNormalPicture.
    void showPressedPicture()
    {
        m_normal = m_pressed;
        update();
    }
    // Back to the normal picture given to setPictures.
    void showNormalPicture()
    {
        m_normal = m_given;
        update();
    }
    // The picture the button draws in its present state.
    QPixmap currentPicture() const;

    // Face and border colours of the present state (normal, under the mouse, pressed).
    QColor faceColor() const;
    QColor borderColor() const;

    QSize sizeHint() const override { return {201, 105}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPixmap m_given; // the normal picture as set
    QPixmap m_normal;
    QPixmap m_pressed;
};
