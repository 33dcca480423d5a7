#pragma once

#include "WorkingTables.h"

#include <QMainWindow>

// The main window: owns the working tables and every component for the whole run.
class TFrmTavrel : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmTavrel(QWidget *parent = nullptr);

    WorkingTables &Tables() { return m_tables; }

private:
    void FormCreate();

    WorkingTables m_tables;
};
