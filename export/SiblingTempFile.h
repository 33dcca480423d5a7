#pragma once

#include <QString>

// A new, empty file in the folder of `target`, for a writer that can only write to a path.
// Commit moves it over `target` in one step, so `target` is either the old file or the whole
// new one; a file that is never committed is removed again.
class SiblingTempFile
{
public:
    // Creates the file; the error names `target` when the folder cannot take a new file.
    explicit SiblingTempFile(const QString &target);
    ~SiblingTempFile();
    SiblingTempFile(const SiblingTempFile &) = delete;
    SiblingTempFile &operator=(const SiblingTempFile &) = delete;

    const QString &Path() const { return m_path; }
    // Replaces `target` (keeping its permissions when it existed) with the written file.
    void Commit();

private:
    QString m_target;
    QString m_path;
    bool m_committed = false;
};
