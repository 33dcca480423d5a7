#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Removes leading and trailing spaces and control characters (everything up to and including
// the space), the way tester answers and their fields are cleaned.
QString TrimControl(const QString &text);

// Collects the bytes the tester sends until a carriage return is among them. Everything
// collected up to then, including bytes after the carriage return in the same chunk, is one
// line: the tester answers one poll at a time, so there is never more than one answer waiting.
class LineFramer
{
public:
    // A buffer that grows this far without a carriage return is noise and is dropped.
    static constexpr int MaxPending = 4096;

    // Appends a chunk of 8-bit text. Returns the trimmed line once a carriage return has
    // arrived; the buffer is empty again before the line is handed out, so a failing line never
    // stays behind and a nested read starts afresh.
    std::optional<QString> Feed(const QByteArray &chunk);

    void Clear() { m_pending.clear(); }
    const QString &Pending() const { return m_pending; }

private:
    QString m_pending;
};
