#pragma once

#include "TextRules.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <stdexcept>

// A rider file that cannot be read. The message is shown to the operator as it stands.
class ImportFileError : public std::runtime_error
{
public:
    explicit ImportFileError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Real start lists are a few megabytes at most. A larger file is no rider list (the dialog
// also offers "Alle bestanden"), and reading it would hold several copies of it in memory.
constexpr qint64 MaxImportFileSize = qint64(256) * 1024 * 1024;
// The error text for a file over MaxImportFileSize.
QString ImportFileTooLargeText(const QString &fileName);

// Reads a whole file; throws ImportFileError when it cannot be opened or read, or is larger
// than MaxImportFileSize (then nothing of it is read).
QByteArray ReadImportFile(const QString &fileName);

// Decodes the text of an import file. A byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE
// and is not part of the text. Without one, bytes that are valid UTF-8 and hold non-ASCII
// characters are read as UTF-8 (exports are UTF-8 more often than not, and reading them as
// 8-bit text breaks every accented name); anything else is Windows-1252.
QString DecodeImportText(const QByteArray &bytes);

// True when no byte is above 0x7F.
bool IsAsciiText(const char *bytes, qsizetype size);

// Asks the processor to fetch memory that will be read soon; a hint only.
inline void PrefetchForRead(const void *address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// One shared copy of texts that come back again and again in an import (a category, a club,
// a country): a hit hands out the copy made before instead of a new one. It remembers a few
// recent texts only, and stops looking once most texts turn out to be new (names, codes), so
// a column of unique values costs no more than plain copies.
class RecentTexts
{
public:
    // The shared copy; the reference holds until the next call.
    const QString &Get(QStringView text);
    // UTF-8 bytes, decoded on a miss.
    const QString &GetUtf8(const char *bytes, size_t size);

private:
    struct Slot
    {
        size_t hash = 0;
        QByteArray bytes; // the UTF-8 key, for GetUtf8 only
        QString text;
        quint32 used = 0; // when last handed out
    };
    bool worthLooking();
    // Each text may sit in one of two slots, so that a few texts that happen to share a slot
    // do not keep pushing each other out.
    Slot *find(size_t h, QStringView text);
    Slot *findUtf8(size_t h, const char *bytes, size_t size);
    Slot &victim(size_t h);

    static constexpr size_t Slots = 256;
    std::array<Slot, Slots> m_slots;
    quint32 m_clock = 0;
    Slot *m_last = nullptr; // handed out last: sorted exports repeat it row after row
    QString m_uncached;     // handed out while the cache is off
    int m_lookups = 0;
    int m_hits = 0;
    bool m_off = false;
};
