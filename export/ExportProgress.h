#pragma once

#include <QString>

// What an export shows while it writes. The window shows a progress window; tests record.
class ExportProgress
{
public:
    virtual ~ExportProgress() = default;
    virtual void Begin(int total) = 0;
    // `done` of `total` rows are written; false stops the export after this row, and the rows
    // written so far become the workbook.
    virtual bool Step(int done, int total) = 0;
    // Called once on every way out: `status` is the success text, empty after an error.
    virtual void End(const QString &status) = 0;
};

// The progress of one export, ended on every way out of it. Each step is shown at most once
// per per cent and at the last row, so a long export stays fast.
class ProgressScope
{
public:
    ProgressScope(ExportProgress *progress, int total) : m_progress(progress)
    {
        if (m_progress)
            m_progress->Begin(total);
    }
    ~ProgressScope()
    {
        if (m_progress)
            m_progress->End(m_status);
    }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

    bool Step(int done, int total)
    {
        if (!m_progress)
            return true;
        const int percent = int(qint64(done) * 100 / total);
        if (percent == m_lastPercent && done != total)
            return true;
        m_lastPercent = percent;
        return m_progress->Step(done, total);
    }
    void Succeeded(const QString &status) { m_status = status; }

private:
    ExportProgress *m_progress;
    int m_lastPercent = 0;
    QString m_status;
};
