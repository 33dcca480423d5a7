/*
 * Cuts the tester's 8-bit byte stream into trimmed lines, one per carriage return.
 */
#include "LineFramer.h"

#include "Cp1252.h"

QString TrimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code point up to 0x20 counts as blank, so "\r\n#x,1\r" becomes "#x,1".
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QString> LineFramer::Feed(const QByteArray &chunk)
{
    m_pending += Cp1252::decode(chunk);
    if (m_pending.contains(u'\r')) {
        QString line = TrimControl(m_pending);
        m_pending.clear();
        return line;
    }
    // The buffer is dropped only when no carriage return has come.
    if (m_pending.size() > MaxPending)
        m_pending.clear();
    return std::nullopt;
}
