#pragma once

#include <QAbstractButton>
#include <QColor>

// Colours of a rounded gradient button, one vertical gradient per state.
struct ButtonAppearance
{
    QColor color, colorTo;         // at rest
    QColor hotColor, hotColorTo;   // under the mouse
    QColor downColor, downColorTo; // while pressed
    QColor disabledColor, disabledColorTo;
    QColor borderColor;
    QColor textColor;

    static ButtonAppearance Plain();
    static ButtonAppearance Green();
    static ButtonAppearance Red();

    bool operator==(const ButtonAppearance &other) const;
};

// A large rounded button drawn with its own state colours, so it looks the same on every
// platform style. Not a QPushButton on purpose: it never becomes a dialog's default button, and
// Enter or Space only click it while it has the focus.
class GradientButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit GradientButton(const QString &caption = QString(), QWidget *parent = nullptr);

    const ButtonAppearance &Appearance() const { return m_appearance; }
    void SetAppearance(const ButtonAppearance &appearance);

    // The gradient of the state the button is in now; tests and drawing share it.
    std::pair<QColor, QColor> CurrentColors() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ButtonAppearance m_appearance;
};
