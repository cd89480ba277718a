#pragma once

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <unistd.h>

namespace pelgro::testing {

// Lets this process write files of at most limit bytes, as a disk that fills up part of the
// way through a save does: the first write past it is cut short, the next fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

// For a child process: runs action with files limited to limit bytes, so that the first
// write past it brings SIGXFSZ, whose handler ends the process by SIGTERM, as a user's
// Ctrl-C or a shutdown would, right in the middle of the write. Exits 0 should it return.
[[noreturn]] inline void endBySignalAtWritePast(rlim_t limit, const std::function<void()>& action)
{
    rlimit lowered{};
    ::getrlimit(RLIMIT_FSIZE, &lowered);
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
    std::signal(SIGXFSZ, [](int) { std::raise(SIGTERM); });
    action();
    ::_exit(0);
}

// The same, but the process is killed (SIGKILL), as the system's out-of-memory killer or a
// power cut ends it: no handler runs, so whatever it was writing stays behind.
[[noreturn]] inline void killAtWritePast(rlim_t limit, const std::function<void()>& action)
{
    rlimit lowered{};
    ::getrlimit(RLIMIT_FSIZE, &lowered);
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
    std::signal(SIGXFSZ, [](int) { std::raise(SIGKILL); });
    action();
    ::_exit(0);
}

} // namespace pelgro::testing
