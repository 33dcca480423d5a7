#include "ImportText.h"

#include "Cp1252.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <cstring>

QString ImportFileTooLargeText(const QString &fileName)
{
    return QStringLiteral("Het bestand \"%1\" is groter dan 256 MB en wordt niet ingelezen.")
        .arg(QDir::toNativeSeparators(fileName));
}

QByteArray ReadImportFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    if (file.size() > MaxImportFileSize)
        throw ImportFileError(ImportFileTooLargeText(fileName));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ImportFileError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    return bytes;
}

namespace {

bool startsWith(const QByteArray &bytes, const char *mark, int n)
{
    return bytes.size() >= n && memcmp(bytes.constData(), mark, size_t(n)) == 0;
}

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QString DecodeImportText(const QByteArray &bytes)
{
    if (startsWith(bytes, "\xEF\xBB\xBF", 3))
        return decodeWith(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    if (startsWith(bytes, "\xFF\xFE", 2))
        return decodeWith(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (startsWith(bytes, "\xFE\xFF", 2))
        return decodeWith(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    if (IsAsciiText(bytes.constData(), bytes.size()))
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Cp1252::decode(bytes);
}

bool IsAsciiText(const char *bytes, qsizetype size)
{
    // Eight bytes at a time: the check runs over whole files before their parse.
    qsizetype i = 0;
    quint64 any = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        memcpy(&word, bytes + i, 8);
        any |= word;
    }
    for (; i < size; ++i)
        any |= static_cast<unsigned char>(bytes[i]);
    return (any & 0x8080808080808080ull) == 0;
}

bool RecentTexts::worthLooking()
{
    if (m_off)
        return false;
    // Judged once, on a sample large enough to have seen the repeats of a sorted export.
    if (++m_lookups == 1024 && m_hits < m_lookups / 4)
        m_off = true;
    return !m_off;
}

RecentTexts::Slot *RecentTexts::find(size_t h, QStringView text)
{
    for (Slot *slot : {&m_slots[h % Slots], &m_slots[(h / Slots) % Slots]}) {
        if (slot->hash == h && slot->used && slot->text == text)
            return slot;
    }
    return nullptr;
}

RecentTexts::Slot *RecentTexts::findUtf8(size_t h, const char *bytes, size_t size)
{
    for (Slot *slot : {&m_slots[h % Slots], &m_slots[(h / Slots) % Slots]}) {
        if (slot->hash == h && slot->used && size_t(slot->bytes.size()) == size &&
            memcmp(slot->bytes.constData(), bytes, size) == 0)
            return slot;
    }
    return nullptr;
}

RecentTexts::Slot &RecentTexts::victim(size_t h)
{
    Slot &a = m_slots[h % Slots];
    Slot &b = m_slots[(h / Slots) % Slots];
    return a.used <= b.used ? a : b;
}

const QString &RecentTexts::Get(QStringView text)
{
    if (!worthLooking()) {
        m_uncached = text.toString();
        return m_uncached;
    }
    if (m_last && m_last->text == text) {
        ++m_hits;
        m_last->used = ++m_clock;
        return m_last->text;
    }
    const size_t h = HashText(text);
    Slot *slot = find(h, text);
    if (slot) {
        ++m_hits;
    } else {
        slot = &victim(h);
        slot->hash = h;
        slot->text = text.toString();
    }
    slot->used = ++m_clock;
    m_last = slot;
    return slot->text;
}

const QString &RecentTexts::GetUtf8(const char *bytes, size_t size)
{
    if (!worthLooking()) {
        m_uncached = QString::fromUtf8(bytes, qsizetype(size));
        return m_uncached;
    }
    const size_t h = HashText(bytes, size);
    Slot *slot = findUtf8(h, bytes, size);
    if (slot) {
        ++m_hits;
    } else {
        slot = &victim(h);
        slot->hash = h;
        slot->bytes = QByteArray(bytes, qsizetype(size));
        slot->text = QString::fromUtf8(bytes, qsizetype(size));
    }
    slot->used = ++m_clock;
    return slot->text;
}
