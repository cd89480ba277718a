#include "Unprivileged.h"

#include <grp.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>

#include "ErrorNumberOf.h"

namespace pelgro::testing {

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kCannotDrop = 3;

bool dropRoot()
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
           ::setresuid(kNobody, kNobody, kNobody) == 0;
}

// In the child: only the call and a write, then out without the parent's clean-up.
[[noreturn]] void runChild(int out, const std::function<QString()>& call)
{
    if (!dropRoot())
        ::_exit(kCannotDrop);
    QByteArray text;
    try {
        text = call().toUtf8();
    } catch (...) {
        text = "(the call threw)";
    }
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t n =
            ::write(out, text.constData() + written, static_cast<size_t>(text.size() - written));
        if (n <= 0)
            ::_exit(1);
        written += n;
    }
    ::_exit(0);
}

QByteArray readAllFrom(int in)
{
    QByteArray text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(in, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<qsizetype>(n));
    return text;
}

} // namespace

std::optional<QString> textAsUnprivileged(const std::function<QString()>& call)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        runChild(pipeEnds[1], call);
    }
    ::close(pipeEnds[1]);
    const QByteArray text = child > 0 ? readAllFrom(pipeEnds[0]) : QByteArray();
    ::close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return std::nullopt;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("(the child ended abnormally, status %1)").arg(status);
    return QString::fromUtf8(text);
}

std::optional<QString> errorAsUnprivileged(const std::function<void()>& action)
{
    return textAsUnprivileged([&action] {
        AppError caught(0, QString(), QString());
        const int number = errorNumberOf(action, &caught);
        return QString::number(number) + QLatin1Char(' ') + caught.description();
    });
}

} // namespace pelgro::testing

namespace pelgro::testing {

namespace {

// The raw calls change the calling thread only; the C library's would change them all.
bool threadIds(uid_t user, gid_t group, uid_t savedUser)
{
    return ::syscall(SYS_setresgid, group, group, group) == 0 &&
           ::syscall(SYS_setresuid, user, user, savedUser) == 0;
}

} // namespace

FileModesBind::FileModesBind()
{
    if (::geteuid() != 0) {
        binding_ = true;
        return;
    }
    dropped_ = threadIds(kNobody, kNobody, 0);
    if (!dropped_)
        threadIds(0, 0, 0);
    binding_ = dropped_;
}

FileModesBind::~FileModesBind()
{
    if (!dropped_)
        return;
    // Back to root first: only root may take back root's group.
    if (::syscall(SYS_setresuid, 0, 0, 0) == 0)
        ::syscall(SYS_setresgid, 0, 0, 0);
}

} // namespace pelgro::testing
