/*
 * Drives the numeric keypad dialog through its blocking Execute call with scripted on-screen key
 * clicks and keyboard presses, and checks the last text shown while open together with the valid
 * flag and input of the returned result. One table covers the rule that the first key replaces the
 * default, the Del, Clr, OK and Terug keys, which keyboard keys count, and masking. Two further
 * tests show the dialog directly: one checks that typed characters never reach the zero-size field
 * UserKeyStroke, the other samples the size and colours of a grab after keys have been typed.
 */
#include "GradientButton.h"
#include "ModalDriver.h"
#include "UnNumericInput.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Linear search over every button in the dialog for an exact caption match; it returns the first
// match, or null, which Perform reports as a failed step.
QAbstractButton *KeyWithCaption(QDialog *dialog, const QString &caption)
{
    const auto keys = dialog->findChildren<QAbstractButton *>();
    for (QAbstractButton *key : keys)
        if (key->text() == caption)
            return key;
    return nullptr;
}

// One scripted step on the open keypad: "[caption]" clicks an on-screen key, a key name
// presses that key, "close" asks the window to close, and a single character is typed.
void Perform(QDialog *dialog, const QString &step)
{
    QWindow *window = dialog->windowHandle();
    // For "[00]", mid(1, 4 - 2) strips the brackets and leaves the caption "00".
    if (step.startsWith('[') && step.endsWith(']')) {
        QAbstractButton *key = KeyWithCaption(dialog, step.mid(1, step.size() - 2));
        QVERIFY2(key, qPrintable(step));
        QTest::mouseClick(key, Qt::LeftButton);
    } else if (step == "close") {
        dialog->close();
    } else if (step == "Return") {
        QTest::keyClick(window, Qt::Key_Return);
    } else if (step == "Enter") {
        QTest::keyClick(window, Qt::Key_Enter);
    } else if (step == "Escape") {
        QTest::keyClick(window, Qt::Key_Escape);
    } else if (step == "Backspace") {
        QTest::keyClick(window, Qt::Key_Backspace);
    } else if (step == "CtrlBackspace") {
        QTest::keyClick(window, Qt::Key_Backspace, Qt::ControlModifier);
    } else if (step == "Delete") {
        QTest::keyClick(window, Qt::Key_Delete);
    } else if (step == "Left") {
        QTest::keyClick(window, Qt::Key_Left);
    } else if (step.size() == 1) {
        // Single characters, including "+", "-", "." and " ", are typed as their Latin-1 key.
        QTest::keyClick(window, step.at(0).toLatin1());
    } else {
        QFAIL(qPrintable("unknown step " + step));
    }
}

} // namespace

class TestNumericInput : public QObject
{
    Q_OBJECT

private slots:
    // The default is shown until the first character key replaces it. OK at once returns the
    // default, while Return at once returns an empty value. Del shortens the default ("12" to "1")
    // but the next key still replaces it, whereas Clr empties the value and ends that rule. Terug,
    // Escape and a close request discard the value, giving valid false and an empty input. From
    // the keyboard only digits, "+" and "-" are taken.
    void keysAndKeyboard_data()
    {
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<bool>("mask");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("display"); // last display while open
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("input");

        using L = QStringList;
        // On-screen keys.
        QTest::newRow("screen key replaces the default")
            << "12" << false << L{"[3]", "[OK]"} << "3" << true << "3";
        QTest::newRow("Del keeps the first-key rule")
            << "12" << false << L{"[Del]"} << "1" << false << "";
        QTest::newRow("Del then key still replaces")
            << "12" << false << L{"[Del]", "[3]", "[OK]"} << "3" << true << "3";
        QTest::newRow("OK at once returns the default")
            << "12" << false << L{"[OK]"} << "12" << true << "12";
        QTest::newRow("all character keys append their caption")
            << "" << false << L{"[1]", "[2]", "[3]", "[4]",  "[5]", "[6]", "[7]",
                                "[8]", "[9]", "[0]", "[00]", "[.]", "[+]", "[OK]"}
            << "123456789000.+" << true << "123456789000.+";
        QTest::newRow("Del on empty does nothing")
            << "" << false << L{"[Del]", "[Del]", "[4]", "[OK]"} << "4" << true << "4";
        QTest::newRow("Del removes the last character")
            << "" << false << L{"[4]", "[5]", "[Del]", "[OK]"} << "4" << true << "4";
        QTest::newRow("Clr empties and confirms empty")
            << "12" << false << L{"[Clr]", "[OK]"} << "" << true << "";
        QTest::newRow("Clr ends the first-key rule")
            << "12" << false << L{"[Clr]", "[7]", "[OK]"} << "7" << true << "7";
        QTest::newRow("Terug discards")
            << "12" << false << L{"[5]", "[Terug]"} << "5" << false << "";
        QTest::newRow("close request discards")
            << "12" << false << L{"[5]", "close"} << "5" << false << "";
        // Keyboard.
        QTest::newRow("Enter at once empties the default")
            << "12" << false << L{"Return"} << "12" << true << "";
        QTest::newRow("keypad Enter confirms")
            << "" << false << L{"4", "Enter"} << "4" << true << "4";
        QTest::newRow("Escape discards") << "12" << false << L{"Escape"} << "12" << false << "";
        QTest::newRow("Ctrl+Backspace clears")
            << "" << false << L{"1", "2", "CtrlBackspace", "5", "Return"} << "5" << true << "5";
        // A letter removes the default without adding anything, and the dialog stays open until
        // the test presses Terug.
        QTest::newRow("letter discards the default and adds nothing")
            << "12" << false << L{"a"} << "" << false << "";
        QTest::newRow("ignored keys and characters")
            << "" << false << L{"1", "Backspace", "Delete", ".", " ", "x", "Left", "2", "Return"}
            << "12" << true << "12";
        QTest::newRow("plus and minus from the keyboard")
            << "" << false << L{"+", "-", "3", "Return"} << "+-3" << true << "+-3";
        QTest::newRow("non-character key keeps the default")
            << "12" << false << L{"Left", "[OK]"} << "12" << true << "12";
        QTest::newRow("keyboard works after a click")
            << "" << false << L{"[1]", "2", "[Del]", "3", "Return"} << "13" << true << "13";
        // Masked display: one "*" per character, on every path.
        QTest::newRow("masked default") << "12" << true << L{"[OK]"} << "**" << true << "12";
        // Traced from default "12": "3" replaces it with "3", "x" is ignored, [4] gives "34", [00]
        // gives "3400" and [Del] gives "340", which is shown as three stars and returned by
        // Return.
        QTest::newRow("masked typing")
            << "12" << true << L{"3", "x", "[4]", "[00]", "[Del]", "Return"} << "***" << true
            << "340";
        QTest::newRow("masked clear")
            << "12" << true << L{"3", "CtrlBackspace", "Escape"} << "" << false << "";
    }
    void keysAndKeyboard()
    {
        QFETCH(QString, defaultText);
        QFETCH(bool, mask);
        QFETCH(QStringList, steps);
        QFETCH(QString, display);
        QFETCH(bool, valid);
        QFETCH(QString, input);

        Watchdog watchdog;
        QString shown;
        WhenModal([&](QDialog *dialog) {
            auto *value = dialog->findChild<QLabel *>("NumericInput");
            // When the dialog opens, focus must be on the hidden field UserKeyStroke.
            QCOMPARE(dialog->focusWidget(), dialog->findChild<QWidget *>("UserKeyStroke"));
            // Recorded before any step, so a row whose first step closes the dialog still reports
            // the default; it is then updated after each step that leaves the dialog open.
            shown = value->text();
            for (const QString &step : steps) {
                Perform(dialog, step);
                if (!dialog->isVisible())
                    return;
                shown = value->text();
            }
            // Rows that end with the dialog still open are closed with Terug, which gives valid
            // false and an empty input.
            Perform(dialog, "[Terug]");
        });
        const TNumericInPutResult result =
            TFrmNumericInput::Execute(nullptr, defaultText, mask, false, "Rugnummer");
        QVERIFY(!watchdog.Fired());
        QCOMPARE(shown, display);
        QCOMPARE(result.valid, valid);
        QCOMPARE(result.input, input);
    }

    // The field is 0 by 0 and must stay empty; of '1', 'a' and '.' only '1' reaches the value.
    void typedCharactersNeverReachTheHiddenField()
    {
        TFrmNumericInput dialog;
        dialog.Prepare("", false, "Rugnummer");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *field = dialog.findChild<QLineEdit *>("UserKeyStroke");
        QCOMPARE(field->size(), QSize(0, 0));
        for (char c : {'1', 'a', '.'})
            QTest::keyClick(dialog.windowHandle(), c);
        QCOMPARE(field->text(), QString());
        QCOMPARE(dialog.inputValue(), QString("1"));
        dialog.close();
    }

    void screenshotShowsTheKeypad()
    {
        TFrmNumericInput dialog;
        dialog.Prepare("", false, "Rugnummer");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (char c : {'1', '2', '3', '4'})
            QTest::keyClick(dialog.windowHandle(), c);
        const QImage shot = dialog.grab().toImage();
        const QString folder = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            shot.save(QDir(folder).filePath("keypad.png"));

        auto sample = [&](const char *name) {
            auto *w = dialog.findChild<QWidget *>(name);
            return shot.pixelColor(w->mapTo(&dialog, QPoint(10, 6)) * shot.devicePixelRatio());
        };
        const QColor ok = sample("BtnOk");
        const QColor back = sample("BtnCancel");
        QVERIFY2(ok.green() > 200 && ok.red() < 200, qPrintable(ok.name()));
        QVERIFY2(back.red() > 200 && back.green() < 200, qPrintable(back.name()));
        // Logical size 322 by 479; the pixel at (2, 470) near the bottom-left corner must be grey.
        QCOMPARE(shot.size() / shot.devicePixelRatio(), QSize(322, 479));
        QCOMPARE(shot.pixelColor(QPoint(2, 470) * shot.devicePixelRatio()),
                 QColor(0x80, 0x80, 0x80));
        // The four typed digits must be shown unmasked.
        QCOMPARE(dialog.findChild<QLabel *>("NumericInput")->text(), QString("1234"));
        dialog.close();
    }
};

QTEST_MAIN(TestNumericInput)
#include "tst_numericinput.moc"
