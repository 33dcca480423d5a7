/*
 * Builds and runs a frameless on-screen keypad that edits one string, InputValue, shown in a large
 * label above the keys. Clicks on character keys and key presses caught on a hidden line edit both
 * append to InputValue, after which ShowValue redraws the label, masked or plain. FirstInput makes
 * the first entry replace the default that Prepare set, unless Clr ran first. OK closes with
 * result 1, and Terug, Escape or any other close with 2; Execute turns that into a
 * TNumericInPutResult.
 */
#include "UnNumericInput.h"

#include "CenterOnScreen.h"
#include "DialogKeys.h"
#include "GradientButton.h"
#include "StyledPanel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <memory>

namespace {

// Every text on the keypad is bold Tahoma sized in pixels rather than points.
QFont TahomaBold(int pixelSize)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// Deleter for Execute's unique_ptr: deleteLater hands the destruction to the event loop instead of
// deleting the dialog when the pointer goes out of scope.
struct DeferredDelete
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Control codes that KeyPressChar maps keys to and UserKeyStrokeKeyPress acts on: carriage return
// clicks OK, escape clicks Terug, and DEL clears the whole value.
constexpr char16_t CharEnter = 13;
constexpr char16_t CharEscape = 27;
constexpr char16_t CharDel = 127;

} // namespace

// Lays out the fixed 322 by 479 frameless, always-on-top window by absolute coordinates, with no
// layout manager. The display panel sits across the top, and below it is a grid of keys 75 wide in
// columns at x 5, 82 and 159, with Terug and OK as tall keys in the right column. Moving a widget
// means changing its numbers here.
TFrmNumericInput::TFrmNumericInput(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmNumericInput"));
    setFixedSize(322, 479);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(pal);
    setAutoFillBackground(true);

    m_frame = new StyledPanel(this);
    m_frame->setObjectName(QStringLiteral("FramePanel"));
    m_frame->SetFill(QColor(0x80, 0x80, 0x80));
    m_frame->SetBorder(QColor(0x40, 0x40, 0x40), 3);
    // The frame fills the whole dialog and is the parent of every key. The display panel holds the
    // header, the value and the keystroke field.
    m_frame->setGeometry(rect());

    m_display = new StyledPanel(m_frame);
    m_display->setObjectName(QStringLiteral("DisplayPanel"));
    m_display->SetFill(QColor(0xE1, 0xE2, 0xEC), QColor(0x98, 0x96, 0xB3));
    m_display->setGeometry(6, 6, 306, 77);

    HeaderText = new QLabel(m_display);
    HeaderText->setObjectName(QStringLiteral("HeaderText"));
    HeaderText->setTextFormat(Qt::PlainText);
    HeaderText->setGeometry(0, 0, 306, 23);
    HeaderText->setAlignment(Qt::AlignCenter);
    HeaderText->setFont(TahomaBold(19));
    QPalette headerPalette = HeaderText->palette();
    headerPalette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    HeaderText->setPalette(headerPalette);

    // One line at a fixed width: a long value is cut off at the right.
    NumericInput = new QLabel(m_display);
    NumericInput->setObjectName(QStringLiteral("NumericInput"));
    NumericInput->setTextFormat(Qt::PlainText);
    NumericInput->setGeometry(8, 23, 246, 54);
    NumericInput->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    NumericInput->setWordWrap(false);
    NumericInput->setFont(TahomaBold(24));
    QPalette valuePalette = NumericInput->palette();
    valuePalette.setColor(QPalette::WindowText, Qt::black);
    NumericInput->setPalette(valuePalette);

    // This is a keyboard sink: FormCreate shrinks it to zero size so it cannot be seen, and it
    // keeps focus so eventFilter sees each key press before the line edit could insert anything.
    UserKeyStroke = new QLineEdit(m_display);
    UserKeyStroke->setObjectName(QStringLiteral("UserKeyStroke"));
    UserKeyStroke->setGeometry(221, 30, 81, 21);
    // Characters must arrive as key presses, never composed into the field.
    UserKeyStroke->setAttribute(Qt::WA_InputMethodEnabled, false);
    UserKeyStroke->setContextMenuPolicy(Qt::NoContextMenu);
    UserKeyStroke->installEventFilter(this);

    // AddKey's last two arguments are height and font size. Digit keys are 75 high with 37-pixel
    // text. Terug is 152 high and spans the rows at y 84 and 161. OK is 229 high and spans the
    // rows at y 238, 315 and 392.
    BtnClr = AddKey("BtnClr", QStringLiteral("Clr"), 6, 84, 75, 32);
    BtnDel = AddKey("BtnDel", QStringLiteral("Del"), 82, 84, 75, 32);
    AddKey("AdvGlowButton14", QStringLiteral("+"), 159, 84, 75, 37);
    BtnCancel = AddKey("BtnCancel", QStringLiteral("Terug"), 235, 84, 152, 16);
    AddKey("AdvGlowButton7", QStringLiteral("7"), 5, 161, 75, 37);
    AddKey("AdvGlowButton8", QStringLiteral("8"), 82, 161, 75, 37);
    AddKey("AdvGlowButton9", QStringLiteral("9"), 159, 161, 75, 37);
    AddKey("AdvGlowButton4", QStringLiteral("4"), 5, 238, 75, 37);
    AddKey("AdvGlowButton5", QStringLiteral("5"), 82, 238, 75, 37);
    AddKey("AdvGlowButton6", QStringLiteral("6"), 159, 238, 75, 37);
    BtnOk = AddKey("BtnOk", QStringLiteral("OK"), 235, 238, 229, 16);
    AddKey("AdvGlowButton2", QStringLiteral("1"), 5, 315, 75, 37);
    AddKey("AdvGlowButton1", QStringLiteral("2"), 82, 315, 75, 37);
    AddKey("AdvGlowButton3", QStringLiteral("3"), 159, 315, 75, 37);
    AddKey("AdvGlowButton10", QStringLiteral("0"), 5, 392, 75, 37);
    AddKey("AdvGlowButton11", QStringLiteral("00"), 82, 392, 75, 37);
    AddKey("BtnDecimal", QStringLiteral("."), 159, 392, 75, 37);

    BtnOk->SetAppearance(ButtonAppearance::Green());
    BtnCancel->SetAppearance(ButtonAppearance::Red());
    // Execute reads these result codes: only 1 makes the typed value count.
    connect(BtnOk, &QAbstractButton::clicked, this, [this] { done(1); });
    connect(BtnCancel, &QAbstractButton::clicked, this, [this] { done(2); });
    connect(BtnClr, &QAbstractButton::clicked, this, &TFrmNumericInput::BtnClrClick);
    connect(BtnDel, &QAbstractButton::clicked, this, &TFrmNumericInput::BtnDelClick);

    FormCreate();
}

// Creates one key on the frame at a fixed width of 75. Every key whose caption is not one of the
// four command captions is a character key whose click appends its own caption. So "00" adds two
// zeros, and "." is the only way to type a point, since the keyboard path does not accept it.
GradientButton *TFrmNumericInput::AddKey(const char *name, const QString &caption, int left,
                                         int top, int height, int fontSize)
{
    auto *key = new GradientButton(caption, m_frame);
    key->setObjectName(QLatin1String(name));
    key->setGeometry(left, top, 75, height);
    key->setFont(TahomaBold(fontSize));
    const bool characterKey = caption != QLatin1String("Clr") && caption != QLatin1String("Del") &&
                              caption != QLatin1String("Terug") && caption != QLatin1String("OK");
    if (characterKey)
        connect(key, &QAbstractButton::clicked, this, &TFrmNumericInput::AdvGlowButton2Click);
    return key;
}

// Starts in first-input state so the first character replaces the default value. Shrinks the
// keystroke field to 0 by 0 at its position, so it stays focusable but invisible.
void TFrmNumericInput::FormCreate()
{
    FirstInput = true;
    UserKeyStroke->setGeometry(UserKeyStroke->x(), UserKeyStroke->y(), 0, 0);
    ShowValue();
}

// Must run before the dialog shows. It sets only the value, the mask and the header, so FirstInput
// is still true from FormCreate and the first character typed replaces this default.
void TFrmNumericInput::Prepare(const QString &DefaultText, bool MaskInput, const QString &Header)
{
    InputValue = DefaultText;
    MaskChar = MaskInput;
    // The header is a short text of at most 255 characters.
    HeaderText->setText(Header.left(255));
    ShowValue();
}

// The result starts valid. It becomes invalid on any modal result other than 1, or when the dialog
// disappears during exec.
TNumericInPutResult TFrmNumericInput::Execute(QWidget *parent, const QString &DefaultText,
                                              bool MaskInput, bool CurrencyInput,
                                              const QString &Header)
{
    Q_UNUSED(CurrencyInput);
    TNumericInPutResult result;
    result.valid = true;

    // The unique_ptr ensures deleteLater on every return path that still owns the dialog.
    std::unique_ptr<TFrmNumericInput, DeferredDelete> dialog(new TFrmNumericInput(parent));
    dialog->Prepare(DefaultText, MaskInput, Header);
    CenterOnScreen(dialog.get(), parent);

    // QPointer becomes null if the dialog is destroyed while exec runs. In that case ownership is
    // released below, so the deleter never calls into a deleted object.
    const QPointer<TFrmNumericInput> alive(dialog.get());
    const int modalResult = dialog->exec();
    if (!alive) {
        // Taken down with its parent while open.
        dialog.release();
        result.valid = false;
        return result;
    }
    if (modalResult == 1)
        result.input = dialog->InputValue;
    else
        result.valid = false;
    return result;
}

// Runs on every show, after the window is up: redraws the value and gives focus to the hidden
// field, which must have focus to receive key presses.
void TFrmNumericInput::FormShow()
{
    ShowValue();
    UserKeyStroke->setFocus();
}

void TFrmNumericInput::ShowValue()
{
    // Masked, the display shows one "*" per character of the value, whichever way it was typed.
    NumericInput->setText(MaskChar ? QString(InputValue.size(), QLatin1Char('*')) : InputValue);
}

// Shared click handler of all character keys. It reads the caption through sender(), so a direct
// call, where sender() is null, does nothing. Focus returns to the hidden field so typing still
// works after a mouse click.
void TFrmNumericInput::AdvGlowButton2Click()
{
    const auto *key = qobject_cast<const GradientButton *>(sender());
    if (!key)
        return;
    if (FirstInput) {
        InputValue.clear();
        FirstInput = false;
    }
    InputValue += key->text();
    ShowValue();
    UserKeyStroke->setFocus();
}

// Empties the value and ends first-input state, so the next character appends to the empty value.
void TFrmNumericInput::BtnClrClick()
{
    FirstInput = false;
    InputValue.clear();
    ShowValue();
    UserKeyStroke->setFocus();
}

// Removes the last character, so "125" becomes "12"; on an empty value only the focus is restored.
void TFrmNumericInput::BtnDelClick()
{
    if (!InputValue.isEmpty()) {
        InputValue.chop(1);
        ShowValue();
    }
    UserKeyStroke->setFocus();
}

// Both Return and the keypad Enter become 13, and Delete, Tab and Backtab give null so eventFilter
// passes them on unchanged. For any other key, the first character of the event text is used.
QChar TFrmNumericInput::KeyPressChar(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(CharEnter);
    case Qt::Key_Escape:
        return QChar(CharEscape);
    case Qt::Key_Backspace:
        return (event.modifiers() & Qt::ControlModifier) ? QChar(CharDel) : QChar(u'\b');
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QChar();
    default:
        break;
    }
    const QString text = event.text();
    return text.isEmpty() ? QChar() : text.front();
}

// Only "+", "-" and digits are appended. Enter and Escape click OK or Terug, DEL clears the value,
// and anything else is dropped. In every case the key is nulled and the field emptied, so nothing
// typed stays in the line edit.
void TFrmNumericInput::UserKeyStrokeKeyPress(QChar &Key)
{
    if (FirstInput) {
        InputValue.clear();
        FirstInput = false;
    }

    const char16_t c = Key.unicode();
    if (c == CharEnter)
        BtnOk->click();
    else if (c == CharEscape)
        BtnCancel->click();
    else if (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9'))
        InputValue += Key;
    else if (c == CharDel)
        InputValue.clear();

    Key = QChar();
    UserKeyStroke->clear();
    ShowValue();
    UserKeyStroke->setFocus();
}

// Only key presses on the hidden field are taken over, and returning true keeps the line edit from
// handling them. Keys mapped to null go to the default filtering and reach the line edit as usual.
bool TFrmNumericInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == UserKeyStroke && event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        QChar key = KeyPressChar(*keyEvent);
        if (key.isNull())
            return QDialog::eventFilter(watched, event);
        UserKeyStrokeKeyPress(key);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmNumericInput::reject()
{
    done(2);
}

// FormShow runs after the base handling, on every show.
void TFrmNumericInput::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrmNumericInput::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape are typed into the value field; at window level they belong to no key.
    if (!SwallowWindowLevelKey(event))
        QDialog::keyPressEvent(event);
}
