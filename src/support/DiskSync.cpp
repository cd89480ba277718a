/*
 * Flushes a descriptor with fsync on Unix; elsewhere it reports success without doing anything.
 */
#include "DiskSync.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>

#include <unistd.h>
#endif

namespace pelgro {

int syncToDisk(int descriptor)
{
#ifdef Q_OS_UNIX
    int result = 0;
    // A signal can interrupt fsync, so EINTR alone repeats the call.
    do {
        result = ::fsync(descriptor);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
#else
    Q_UNUSED(descriptor);
    return 0;
#endif
}

} // namespace pelgro
