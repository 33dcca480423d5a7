#pragma once

#include <QDialog>
#include <QString>

class GradientButton;
class LanguageTable;
class QLabel;
class QLineEdit;
class QTimer;
class StyledPanel;

// Button captions shared by every question dialog; refreshed from the active language each time
// a dialog is created.
extern QString strBTN_YES;
extern QString strBTN_NO;
extern QString strBTN_OK;
extern QString strBTN_CANCEL;

// The modal question dialog: a grey header bar, a large message and one or two large buttons.
// With ErrorSound it beeps every second and keeps the keyboard away from the buttons.
class TFrmNotification : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmNotification(QWidget *parent = nullptr);

    // Runs the dialog modally. 1 for the left button; 2 for the right button and for any other
    // way of closing.
    static int Execute(QWidget *parent, const QString &Header, const QString &Tekst, int ButtonType,
                       bool ErrorSound);

    // Fills in header, message and buttons and arms the beep; Execute calls it before showing.
    void Prepare(const QString &Header, const QString &Tekst, int ButtonType, bool ErrorSound);

    // Rereads the four button captions from the active language.
    void UpdateStrings();

    LanguageTable *Translator() const { return siLangLinked1; }

    void done(int result) override;
    // Every close other than a button counts as the right button.
    void reject() override;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    void Timer1Timer();
    void siLangLinked1ChangeLanguage();

    StyledPanel *AdvPanel1;
    QLabel *Header;
    QLabel *Tekst;
    QWidget *Panel1;
    GradientButton *BtnOk;
    GradientButton *BtnCancel;
    QLineEdit *ErrorCatch;
    QTimer *Timer1;
    LanguageTable *siLangLinked1;
};
