/*
 * Setters and queries that the tester, the importers and the store use to change the window:
 * labels, battery pictures, level bar, the check button, timers, the rider grid's layout and the
 * log. Most forward one value to one widget. The rider grid's width is remembered in
 * m_riderGridWidth so that it can still be reported while the grid is hidden. The modal dialogs
 * and the busy cursor are reached through here as well.
 */
#include "UnMain.h"

#include "LevelBar.h"
#include "StyledButton.h"
#include "UnNotification.h"
#include "UnNumericInput.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QTimer>

// What the window shows for the tester, the importers and the store, and the dialogs it opens
// for them. Nothing here calls back into those parts: they call in.

void TFrmTavrel::SetRiderGridWidth(int width)
{
    m_riderGridWidth = width;
    // Example: a 1000-pixel splitter with a 3-pixel handle and width 383 gives sizes {614, 383}; a
    // width above the total leaves the scan grid at 0.
    const int total = Splitter2->width() - Splitter2->handleWidth();
    Splitter2->setSizes({std::max(0, total - width), width});
}

int TFrmTavrel::RiderGridWidth() const
{
    // A hidden grid's own width is not its layout width, so the last requested width stands in
    // until it is shown again.
    return DBGrid2->isHidden() ? m_riderGridWidth : DBGrid2->width();
}

void TFrmTavrel::SetRaceColumnVisible(bool visible)
{
    DBGrid2->setColumnHidden(m_tables.TableRider.FindColumn(QStringLiteral("RaceName")), !visible);
}

bool TFrmTavrel::RaceColumnVisible() const
{
    return !DBGrid2->isColumnHidden(m_tables.TableRider.FindColumn(QStringLiteral("RaceName")));
}

void TFrmTavrel::SetTransponderCode(const QString &text)
{
    LastTransponderCode->setText(text);
}

void TFrmTavrel::SetRiderName(const QString &text)
{
    RiderName->setText(text);
}

void TFrmTavrel::SetRiderBIB(const QString &text)
{
    RiderBIB->setText(text);
}

void TFrmTavrel::LoadBatteryPictures()
{
    // Each picture loads only while its pixmap is null, so after the first call repeated calls
    // load nothing.
    if (ImgBatteryGood->pixmap().isNull())
        ImgBatteryGood->setPixmap(QPixmap(QStringLiteral(":/artwork/battery_good.png")));
    if (ImgBatteryLow->pixmap().isNull())
        ImgBatteryLow->setPixmap(QPixmap(QStringLiteral(":/artwork/battery_low.png")));
}

void TFrmTavrel::ShowBattery(Battery state)
{
    LoadBatteryPictures();
    // Any state other than Good or Low hides both, leaving the idle picture underneath visible.
    ImgBatteryGood->setVisible(state == Battery::Good);
    ImgBatteryLow->setVisible(state == Battery::Low);
}

void TFrmTavrel::SetLevel(int position)
{
    VrLevelBar1->setPosition(position);
}

void TFrmTavrel::SetTransponderCount(const QString &text)
{
    TransponderCount->setText(text);
}

void TFrmTavrel::SetCheckButtonCaption(const QString &text)
{
    BtnTransponderCheck->setText(text);
}

void TFrmTavrel::ShowCheckButtonPressedPicture()
{
    BtnTransponderCheck->showPressedPicture();
}

void TFrmTavrel::ShowCheckButtonNormalPicture()
{
    BtnTransponderCheck->showNormalPicture();
}

void TFrmTavrel::SetReadTimerEnabled(bool enabled)
{
    // Enabling a running timer must not restart its period.
    if (!enabled)
        ReadTimer->stop();
    else if (!ReadTimer->isActive())
        ReadTimer->start();
}

void TFrmTavrel::SetScreenTimerEnabled(bool enabled)
{
    // The same rule as the read timer: enabling a running timer leaves its period untouched.
    if (!enabled)
        ScreenTimer->stop();
    else if (!ScreenTimer->isActive())
        ScreenTimer->start();
}

QString TFrmTavrel::ChooseOpenFile(const QString &Title, const QString &Filter,
                                   const QString &InitialDir)
{
    // Filters come as "text|patterns|text|patterns"; the dialog wants "text (patterns)".
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    // Pairs are read two at a time and an odd trailing part is dropped. Example:
    // "XML|*.xml;*.XML|Alle|*.*" becomes "XML (*.xml *.XML)" and "Alle (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
    QFileDialog *dialog = openDialog();
    dialog->setWindowTitle(Title);
    dialog->setNameFilters(filters);
    dialog->setDirectory(InitialDir);
    // Cancel yields an empty string, as does an accepted dialog with no file selected.
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    return dialog->selectedFiles().value(0);
}

void TFrmTavrel::SetRiderCount(const QString &text, bool visible)
{
    RiderCount->setText(text);
    RiderCount->setVisible(visible);
}

void TFrmTavrel::SetRiderGridVisible(bool visible)
{
    DBGrid2->setVisible(visible);
}

void TFrmTavrel::SetRaceColumn(bool visible, int gridWidth)
{
    // Visibility is set before the width, so the splitter is resized for the column set just
    // chosen.
    SetRaceColumnVisible(visible);
    SetRiderGridWidth(gridWidth);
}

void TFrmTavrel::AppendLog(const QString &Line)
{
    TransponderLog->appendPlainText(Line);
}

void TFrmTavrel::BeginBusy()
{
    // Qt stacks override cursors, so each BeginBusy needs exactly one EndBusy to bring back the
    // normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TFrmTavrel::EndBusy()
{
    QApplication::restoreOverrideCursor();
}

int TFrmTavrel::ShowNotification(const QString &Header, const QString &Tekst, int ButtonType,
                                 bool ErrorSound)
{
    return TFrmNotification::Execute(this, Header, Tekst, ButtonType, ErrorSound);
}

TNumericInPutResult TFrmTavrel::ShowNumericInput(const QString &DefaultText, bool MaskInput,
                                                 bool CurrencyInput, const QString &Header)
{
    return TFrmNumericInput::Execute(this, DefaultText, MaskInput, CurrencyInput, Header);
}
