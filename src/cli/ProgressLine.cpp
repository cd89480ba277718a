#include "ProgressLine.h"

#include <cstdio>

#include <unistd.h>

namespace pelgro::cli {

ProgressLine& ProgressLine::instance()
{
    static ProgressLine line;
    return line;
}

void ProgressLine::setEnabled(bool enabled)
{
    enabled_ = enabled && isatty(STDERR_FILENO) == 1;
}

void ProgressLine::show(const QString& text)
{
    if (!enabled_)
        return;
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
