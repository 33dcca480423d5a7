/*
 * Writes option text to standard output, or to standard error for an error. On Windows, when the
 * process has no console, no start-up standard handles and no redirected file or pipe, it shows a
 * topmost message box instead.
 */
#include "OptionTextOutput.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef Q_OS_WIN
#include <qt_windows.h>

namespace {

bool isFileOrPipe(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    // A missing or invalid handle counts as no output.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = GetFileType(handle);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

bool hasOutput(bool isError)
{
    if (GetConsoleWindow())
        return true;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    // Handles passed in at start-up count as output even when the process has no console.
    if (startup.dwFlags & STARTF_USESTDHANDLES)
        return true;
    return isFileOrPipe(isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

} // namespace
#endif

void ShowOptionText(const QString &text, bool isError)
{
#ifdef Q_OS_WIN
    if (!hasOutput(isError)) {
        const QString title = QCoreApplication::applicationName();
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.utf16()),
                    reinterpret_cast<const wchar_t *>(title.utf16()),
                    MB_OK | MB_TOPMOST | MB_SETFOREGROUND |
                        (isError ? MB_ICONERROR : MB_ICONINFORMATION));
        return;
    }
#endif
    std::FILE *stream = isError ? stderr : stdout;
    // Converted to the local 8-bit encoding for the console and flushed at once.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}
