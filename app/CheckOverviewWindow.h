#pragma once

#include "CheckListModel.h"

#include <QWidget>

class QComboBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QTableView;

// "Controle-overzicht": who still has to come to the table, and the low batteries, for one race
// or for all. Not modal: scanning goes on while it is open, and it shows every change as the
// overview follows the tables. Closing only hides it, so size, place and race filter stay as
// the operator left them while the program runs.
class CheckOverviewWindow : public QWidget
{
    Q_OBJECT
public:
    // Opens beside `mainWindow`, above it.
    CheckOverviewWindow(CheckOverview &overview, QWidget *mainWindow);

    // Shows the window and brings it forward: the first time beside the main window, later
    // where it was left.
    void Open();

private:
    void placeBeside();
    void showOverview();
    void fillRaceFilter();
    QString chooseSaveFile(const QString &defaultName);

    void ComboRaceChange(int index);
    void GridActivated(CheckListModel *model, const QModelIndex &index);
    void BtnExportClick();

    CheckOverview &m_overview;
    QWidget *m_mainWindow;
    bool m_placed = false;

    QComboBox *ComboRace = nullptr;
    QLabel *LabelChecked = nullptr;
    QPushButton *BtnExport = nullptr;
    QLabel *LabelUnchecked = nullptr;
    QTableView *GridUnchecked = nullptr;
    QLabel *LabelLowBattery = nullptr;
    QTableView *GridLowBattery = nullptr;
    CheckListModel *m_unchecked = nullptr;
    CheckListModel *m_lowBattery = nullptr;
    QFileDialog *SaveDialogCheckOverview = nullptr; // built on first use
};
