#pragma once

#include "ScanExport.h"

#include <QProgressDialog>

// The export's progress window: "Exporteren... (n/total)", a bar and a cancel button. While it
// is up, timers and the serial port go on; the other windows wait.
class ExportProgressDialog : public QProgressDialog, public ExportProgress
{
public:
    explicit ExportProgressDialog(QWidget *parent = nullptr);

    void Begin(int total) override;
    bool Step(int done, int total) override;
    void End(const QString &status) override;
};
