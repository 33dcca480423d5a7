#pragma once

#include "Dialogs.h"

#include <QDialog>
#include <QString>

class GradientButton;
class QKeyEvent;
class QLabel;
class QLineEdit;
class StyledPanel;

// The modal numeric keypad: large on-screen keys plus the keyboard, for typing a number.
class TFrmNumericInput : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmNumericInput(QWidget *parent = nullptr);

    // Runs the keypad modally. valid is true exactly when "OK" closed it; input then holds the
    // typed value, and is empty otherwise. CurrencyInput is accepted for callers and not used:
    // the "." key is always there.
    static TNumericInPutResult Execute(QWidget *parent, const QString &DefaultText, bool MaskInput,
                                       bool CurrencyInput, const QString &Header);

    // Sets the starting value, the masking and the header; Execute calls it before showing.
    void Prepare(const QString &DefaultText, bool MaskInput, const QString &Header);

    const QString &inputValue() const { return InputValue; }
    bool firstInput() const { return FirstInput; }

    // The character a key press types, as the keyboard handler sees it; a null QChar for keys
    // that type nothing (arrows, Tab, the Delete key, ...). Ctrl+Backspace types DEL (127).
    static QChar KeyPressChar(const QKeyEvent &event);

    // Handles one typed character; Key is swallowed (set to null) afterwards.
    void UserKeyStrokeKeyPress(QChar &Key);

    // Every close other than "OK" counts as "Terug".
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void AdvGlowButton2Click();
    void BtnClrClick();
    void BtnDelClick();
    void ShowValue();
    GradientButton *AddKey(const char *name, const QString &caption, int left, int top, int height,
                           int fontSize);

    StyledPanel *m_frame;
    StyledPanel *m_display;
    QLabel *HeaderText;
    QLabel *NumericInput;
    QLineEdit *UserKeyStroke;
    GradientButton *BtnOk;
    GradientButton *BtnCancel;
    GradientButton *BtnClr;
    GradientButton *BtnDel;

    QString InputValue;
    bool FirstInput = true;
    bool MaskChar = false;
};
