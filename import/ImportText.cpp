/*
 * Reads an import file into memory under a size cap and turns its bytes into text. The encoding is
 * chosen in order: byte-order mark, pure ASCII, strict UTF-8, then Windows-1252. Failures to open,
 * read or accept the file are thrown as ImportFileError.
 */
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
    // Checked before readAll, so an oversized file is rejected without loading any of it.
    if (file.size() > MaxImportFileSize)
        throw ImportFileError(ImportFileTooLargeText(fileName));
    QByteArray bytes = file.readAll();
    // readAll does not throw, so the device error is checked afterwards to catch a failed read.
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
    // ASCII bytes mean the same in Latin-1, UTF-8 and Windows-1252, so the cheapest decoder is
    // used.
    if (IsAsciiText(bytes.constData(), bytes.size()))
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence sets hasError, and the whole file is then read as Windows-1252.
    if (!utf8.hasError())
        return text;
    return Cp1252::decode(bytes);
}

bool IsAsciiText(const char *bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        // Cast to unsigned so bytes 0x80 to 0xFF are not negative and compare above 0x7F.
        if (static_cast<unsigned char>(bytes[i]) > 0x7F)
            return false;
    }
    return true;
}
