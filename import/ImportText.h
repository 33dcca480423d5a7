#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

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
