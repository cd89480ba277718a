#include "RemoveOnSignal.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#include <QFile>

#ifdef Q_OS_UNIX
#include <csignal>

#include <unistd.h>
#endif

namespace pelgro {

namespace {

enum SlotState : int {
    Free,
    Filling,
    Tracked,
};

// The handler may run on any thread, at any moment: a slot's path is only read while its
// state says Tracked, and the state is a lock-free atomic, which a handler may read.
struct Slot {
    std::atomic<int> state{Free};
    char path[4096];
};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSlots = 4;
Slot trackedFiles[kSlots];

#ifdef Q_OS_UNIX
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only async-signal-safe calls. The signal stays blocked while the handler runs, so the one
// raised again here ends the process, with the default action, as soon as it returns.
extern "C" void removeAndReraise(int signal)
{
    for (Slot& slot : trackedFiles) {
        if (slot.state.load() == Tracked)
            ::unlink(slot.path);
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    ::raise(signal);
}
#endif

} // namespace

void RemoveOnSignal::track(const QString& path)
{
    release();
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) >= sizeof Slot::path ||
        bytes.contains('\0'))
        return;
    for (int i = 0; i < kSlots; ++i) {
        int expected = Free;
        if (!trackedFiles[i].state.compare_exchange_strong(expected, Filling))
            continue;
        std::memcpy(trackedFiles[i].path, bytes.constData(),
                    static_cast<std::size_t>(bytes.size()) + 1);
        trackedFiles[i].state.store(Tracked);
        slot_ = i;
        return;
    }
}

void RemoveOnSignal::release()
{
    if (slot_ < 0)
        return;
    trackedFiles[slot_].state.store(Free);
    slot_ = -1;
}

void installRemoveOnSignal()
{
#ifdef Q_OS_UNIX
    struct sigaction handler {};
    handler.sa_handler = removeAndReraise;
    // A second of these signals waits until the files are gone.
    sigemptyset(&handler.sa_mask);
    for (const int signal : kSignals)
        sigaddset(&handler.sa_mask, signal);
    for (const int signal : kSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            ::sigaction(signal, &handler, nullptr);
    }
#endif
}

} // namespace pelgro
