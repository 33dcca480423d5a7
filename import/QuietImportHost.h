#pragma once

#include "ImportHost.h"

// A host for imports that run without an operator (benchmarks, fuzzing): every question gets
// the same answer, no file is chosen, and nothing is shown.
class QuietImportHost : public ImportHost
{
public:
    explicit QuietImportHost(int answer = 1) : m_answer(answer) {}
    int ShowNotification(const QString &, const QString &, int, bool) override { return m_answer; }
    TNumericInPutResult ShowNumericInput(const QString &, bool, bool, const QString &) override
    {
        return {};
    }
    QString ChooseOpenFile(const QString &, const QString &, const QString &) override
    {
        return {};
    }
    void UpdateRiderListView(RaceColumn) override {}
    void AppendLog(const QString &) override {}
    void BeginBusy() override {}
    void EndBusy() override {}

private:
    int m_answer;
};
