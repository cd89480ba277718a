#pragma once

#include <exception>
#include <functional>
#include <new>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pelgro::testing {

// AddressSanitizer reserves terabytes of address space for its shadow memory, so under it a
// limit of a few hundred megabytes cannot be set on the child.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceCanBeLimited = false;
#else
constexpr bool kAddressSpaceCanBeLimited = true;
#endif
#else
constexpr bool kAddressSpaceCanBeLimited = true;
#endif

// Whether an allocation through operator new has failed in the child so far. A reader turns
// std::bad_alloc into the same refusal as its memory budget gives, so a test that wants the
// budget to have refused before memory ran out asks this as well.
inline bool& allocationHasFailed()
{
    static bool failed = false;
    return failed;
}

// Runs body in a child process whose address space is limited to limit bytes, as a machine
// with no more memory than that: an allocation past it fails with std::bad_alloc. Returns
// what body returned (0 to 255), 254 when body threw, or 128 + the number of the signal that
// ended the child. An allocation that fails there is noted (allocationHasFailed) and throws
// std::bad_alloc as usual. Whatever the child had to hand before the fork counts towards the limit.
inline int runWithAddressSpaceLimit(rlim_t limit, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        rlimit lowered{};
        ::getrlimit(RLIMIT_AS, &lowered);
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_AS, &lowered);
        std::set_new_handler([] {
            allocationHasFailed() = true;
            throw std::bad_alloc();
        });
        int result = 254;
        try {
            result = body();
        } catch (...) {
        }
        ::_exit(result);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace pelgro::testing
