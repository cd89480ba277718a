/*
 * Redraws one line in place on stderr and remembers whether it is on screen, so that clear writes
 * nothing, not even control codes, when there is no line to remove.
 */
#include "ProgressLine.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define PELGRO_ISATTY(fd) _isatty(fd)
#define PELGRO_STDERR_FD 2
#else
#include <unistd.h>
#define PELGRO_ISATTY(fd) isatty(fd)
#define PELGRO_STDERR_FD STDERR_FILENO
#endif

namespace pelgro::cli {

ProgressLine& ProgressLine::instance()
{
    static ProgressLine line;
    return line;
}

void ProgressLine::setEnabled(bool enabled)
{
    enabled_ = enabled && PELGRO_ISATTY(PELGRO_STDERR_FD) == 1;
}

void ProgressLine::show(const QString& text)
{
    if (!enabled_)
        return;
    // The return goes back to the line's start, and the erase code removes what a longer earlier
    // text left behind.
    std::fprintf(stderr, "\r%s\033[K", text.toLocal8Bit().constData());
    std::fflush(stderr);
    shown_ = true;
}

void ProgressLine::clear()
{
    if (!shown_)
        return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    shown_ = false;
}

} // namespace pelgro::cli
