#include "Cp1252.h"

namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int byteFor(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    if (ch < 0xA0 && kHigh[ch - 0x80] == 0)
        return ch; // the five undefined bytes round-trip as their C1 controls
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] != 0 && kHigh[i] == ch)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

namespace Cp1252 {

bool canEncode(char16_t ch)
{
    return byteFor(ch) >= 0;
}

QByteArray encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int b = byteFor(c.unicode());
        if (b >= 0)
            out.append(char(b));
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0) {
            // Undefined bytes map to the C1 control of the same number, as Windows does.
            out.append(QChar(kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b)));
        } else {
            out.append(QChar(char16_t(b)));
        }
    }
    return out;
}

namespace {

// Where the first character the code page cannot hold stands; the size when there is none.
qsizetype firstUnfit(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (byteFor(text[i].unicode()) < 0)
            return i;
    }
    return text.size();
}

QString withoutUnfit(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (byteFor(c.unicode()) >= 0)
            out.append(c);
    }
    return out;
}

} // namespace

QString restrict(const QString &text)
{
    return firstUnfit(text) == text.size() ? text : withoutUnfit(text);
}

QString restrict(QString &&text)
{
    return firstUnfit(text) == text.size() ? std::move(text) : withoutUnfit(text);
}

} // namespace Cp1252
