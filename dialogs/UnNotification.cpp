/*
 * Shows a frameless, always-on-top message dialog with a header, a wrapped message and one or two
 * large answer buttons, and reports 1 for the first button and 2 for everything else. Execute
 * builds a dialog, lets Prepare set the texts and buttons from the caption globals, centres it and
 * runs it modally. An optional timer beeps every second until an answer is given, and while it
 * runs the focus sits on a tiny edit box rather than a button. Each new dialog refreshes the
 * caption globals from its own translator, whose active language starts as the first one,
 * Nederlands.
 */
#include "UnNotification.h"

#include "CenterOnScreen.h"
#include "DialogKeys.h"
#include "GradientButton.h"
#include "LanguageTable.h"
#include "StyledPanel.h"
#include "WarningBeep.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

// Captions that Prepare reads; they are shared by every dialog and rewritten by UpdateStrings.
QString strBTN_YES = QStringLiteral("Ja");
QString strBTN_NO = QStringLiteral("Nee");
QString strBTN_OK = QStringLiteral("OK");
QString strBTN_CANCEL = QStringLiteral("Annuleren");

namespace {

QFont TahomaBold(int pixelSize)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

LanguageTable *CreateTranslator(QObject *owner)
{
    auto *table = new LanguageTable({QStringLiteral("Nederlands"), QStringLiteral("English"),
                                     QStringLiteral("Deutsch"), QString::fromUtf8("Français")},
                                    owner);
    // Four languages, so every AddKey below must give four texts in this order or AddKey throws.
    table->setObjectName(QStringLiteral("siLangLinked1"));
    table->AddKey(QStringLiteral("strBTN_YES"), {QStringLiteral("Ja"), QStringLiteral("Yes"),
                                                 QStringLiteral("Ja"), QStringLiteral("Oui")});
    table->AddKey(QStringLiteral("strBTN_NO"), {QStringLiteral("Nee"), QStringLiteral("No"),
                                                QStringLiteral("Nein"), QStringLiteral("Non")});
    table->AddKey(QStringLiteral("strBTN_OK"), {QStringLiteral("OK"), QStringLiteral("OK"),
                                                QStringLiteral("OK"), QStringLiteral("OK")});
    table->AddKey(QStringLiteral("strBTN_CANCEL"),
                  {QStringLiteral("Annuleren"), QStringLiteral("Cancel"),
                   QStringLiteral("Annulieren"), QStringLiteral("Annuler")});
    return table;
}

// Line breaks arrive as CR LF; the label only breaks on LF.
QString DisplayLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

struct DeferredDelete
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

TFrmNotification::TFrmNotification(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmNotification"));
    setFixedSize(570, 261);
    // Button face, like any plain dialog of the system.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);

    AdvPanel1 = new StyledPanel(this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->SetFill(palette().color(QPalette::Button));
    // Border line, shadow 2 and bevel 5 give a FrameWidth of 1 + 2 + 5 = 8, the margin the column
    // layout uses.
    AdvPanel1->SetBorder(Qt::black, 2);
    AdvPanel1->SetBevel(5);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(AdvPanel1);

    Header = new QLabel(AdvPanel1);
    Header->setObjectName(QStringLiteral("Header"));
    Header->setTextFormat(Qt::PlainText);
    Header->setFixedHeight(41);
    Header->setAlignment(Qt::AlignCenter);
    Header->setFont(TahomaBold(19));
    Header->setAutoFillBackground(true);
    QPalette headerPalette = Header->palette();
    headerPalette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    headerPalette.setColor(QPalette::WindowText, Qt::white);
    Header->setPalette(headerPalette);
    Header->setText(QStringLiteral("Header"));

    Tekst = new QLabel(AdvPanel1);
    Tekst->setObjectName(QStringLiteral("Tekst"));
    Tekst->setTextFormat(Qt::PlainText);
    Tekst->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Tekst->setWordWrap(true);
    Tekst->setFont(TahomaBold(21));
    // A long message is cut off at the bottom instead of growing the window.
    Tekst->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QPalette tekstPalette = Tekst->palette();
    tekstPalette.setColor(QPalette::WindowText, Qt::black);
    Tekst->setPalette(tekstPalette);

    Panel1 = new QWidget(AdvPanel1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(59);

    BtnOk = new GradientButton(QStringLiteral("OK"), Panel1);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setFont(TahomaBold(21));
    BtnOk->SetAppearance(ButtonAppearance::Green());
    BtnOk->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    BtnCancel = new GradientButton(QStringLiteral("Annuleren"), Panel1);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setFont(TahomaBold(21));
    BtnCancel->SetAppearance(ButtonAppearance::Red());
    // Inside 570 - 16 = 554 pixels, the fixed 272-pixel cancel button leaves 282 for the expanding
    // OK button, which fills the whole row when cancel is hidden.
    BtnCancel->setFixedWidth(272);
    BtnCancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(BtnOk);
    row->addWidget(BtnCancel);

    auto *column = new QVBoxLayout(AdvPanel1);
    // The message label gets the height that is left: 261 - 2 * 8 - 41 - 59 = 145 pixels.
    const int frame = AdvPanel1->FrameWidth();
    column->setContentsMargins(frame, frame, frame, frame);
    column->setSpacing(0);
    column->addWidget(Header);
    column->addWidget(Tekst, 1);
    column->addWidget(Panel1);

    // One pixel wide: it only has to hold the keyboard while the question beeps.
    ErrorCatch = new QLineEdit(AdvPanel1);
    ErrorCatch->setObjectName(QStringLiteral("ErrorCatch"));
    ErrorCatch->setFrame(false);
    ErrorCatch->setGeometry(0, 0, 1, 21);
    // Kept out of the layout at the panel's top-left corner and raised above its siblings so the
    // header at the same spot does not cover it.
    ErrorCatch->raise();

    // Tab moves from the edit box to OK and then to Cancel, so the user can leave it by keyboard.
    setTabOrder(ErrorCatch, BtnOk);
    setTabOrder(BtnOk, BtnCancel);

    // OK ends with 1 and Cancel with 2, the two codes Execute passes on.
    connect(BtnOk, &QAbstractButton::clicked, this, [this] { done(1); });
    connect(BtnCancel, &QAbstractButton::clicked, this, [this] { done(2); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrmNotification::Timer1Timer);

    siLangLinked1 = CreateTranslator(this);
    connect(siLangLinked1, &LanguageTable::ChangeLanguage, this,
            &TFrmNotification::siLangLinked1ChangeLanguage);

    FormCreate();
}

void TFrmNotification::FormCreate()
{
    UpdateStrings();
}

void TFrmNotification::UpdateStrings()
{
    // Lookup gives an empty string for an unknown key; all four keys are added in
    // CreateTranslator.
    strBTN_YES = siLangLinked1->Lookup(QStringLiteral("strBTN_YES"));
    strBTN_NO = siLangLinked1->Lookup(QStringLiteral("strBTN_NO"));
    strBTN_OK = siLangLinked1->Lookup(QStringLiteral("strBTN_OK"));
    strBTN_CANCEL = siLangLinked1->Lookup(QStringLiteral("strBTN_CANCEL"));
}

void TFrmNotification::siLangLinked1ChangeLanguage()
{
    UpdateStrings();
}

void TFrmNotification::Prepare(const QString &headerText, const QString &message, int ButtonType,
                               bool ErrorSound)
{
    // The header is a short text of at most 255 characters.
    Header->setText(headerText.left(255));
    Tekst->setText(DisplayLines(message));

    // 1 gives Yes/No, 2 gives OK/Cancel, 10 gives OK alone, and 11 gives OK alone in Cancel's
    // colours. Any other value keeps the constructor's captions, OK and Annuleren, with both
    // buttons shown.
    switch (ButtonType) {
    case 1:
        BtnOk->setText(strBTN_YES);
        BtnCancel->setText(strBTN_NO);
        BtnCancel->show();
        break;
    case 2:
        BtnOk->setText(strBTN_OK);
        BtnCancel->setText(strBTN_CANCEL);
        BtnCancel->show();
        break;
    case 10:
        BtnOk->setText(strBTN_OK);
        BtnCancel->hide();
        break;
    case 11:
        BtnOk->setText(strBTN_OK);
        // Copies BtnCancel's appearance, the red set, before hiding it.
        BtnOk->SetAppearance(BtnCancel->Appearance());
        BtnCancel->hide();
        break;
    default:
        break;
    }

    // QTimer::start does not fire at once: the first beep comes after one second, then one every
    // second until done stops the timer.
    if (ErrorSound)
        Timer1->start();
}

int TFrmNotification::Execute(QWidget *parent, const QString &Header, const QString &Tekst,
                              int ButtonType, bool ErrorSound)
{
    // When Execute returns, the deleter schedules deletion with deleteLater instead of deleting
    // the dialog at once.
    std::unique_ptr<TFrmNotification, DeferredDelete> dialog(new TFrmNotification(parent));
    dialog->Prepare(Header, Tekst, ButtonType, ErrorSound);
    CenterOnScreen(dialog.get(), parent);

    const QPointer<TFrmNotification> alive(dialog.get());
    const int result = dialog->exec();
    // If the parent destroyed the dialog during exec, the QPointer is null, and release keeps the
    // deleter from touching the freed object.
    if (!alive) {
        // Taken down with its parent while open.
        dialog.release();
        return 2;
    }
    dialog->Timer1->stop();
    return result == 1 ? 1 : 2;
}

void TFrmNotification::done(int result)
{
    // Stops the beeping however the dialog ends, since OK, Cancel and reject all pass through
    // here.
    Timer1->stop();
    QDialog::done(result);
}

void TFrmNotification::reject()
{
    // Reject, as from closing the window, ends with 2 like Cancel and stops the timer through
    // done.
    done(2);
}

void TFrmNotification::FormActivate()
{
    // While beeping, the focus goes to the edit box so a key pressed at that moment cannot click a
    // button; otherwise OK gets it.
    if (Timer1->isActive())
        ErrorCatch->setFocus();
    else
        BtnOk->setFocus();
}

void TFrmNotification::Timer1Timer()
{
    WarningBeep();
}

bool TFrmNotification::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

void TFrmNotification::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Also here, so the focus is right even where the window manager does not activate us.
    FormActivate();
}

void TFrmNotification::keyPressEvent(QKeyEvent *event)
{
    if (!SwallowWindowLevelKey(event))
        QDialog::keyPressEvent(event);
}
