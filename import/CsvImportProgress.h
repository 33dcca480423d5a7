#pragma once

#include "WielrendataStager.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The window "Aan het importeren..." that the registration import shows while it stages a
// file. It keeps the event loop running, offers pause and cancel, and closes by itself; when a
// line stops the staging it shows the importer's error text for a moment first.
class CsvImportProgress : public QDialog, public StageProgress
{
public:
    explicit CsvImportProgress(QWidget *parent = nullptr);

    void Begin(qint64 total) override;
    bool Step(qint64 done) override;
    void Finish(const QString &errorText) override;

    // How long an error text stays up before the window closes.
    void SetErrorLinger(int milliseconds) { m_lingerMs = milliseconds; }
    bool Paused() const { return m_paused; }
    bool Cancelled() const { return m_cancelled; }

protected:
    void reject() override;

private:
    void togglePause();
    void updateBar(qint64 done);

    QLabel *m_status;
    QProgressBar *m_bar;
    QPushButton *m_pause;
    QPushButton *m_cancel;
    qint64 m_total = 0;
    bool m_paused = false;
    bool m_cancelled = false;
    int m_lingerMs = 2000;
};
