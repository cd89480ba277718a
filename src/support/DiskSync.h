#pragma once

namespace pelgro {

// Waits until what has been written through the open file descriptor is on the disk, so
// that a file about to replace another is whole after a power loss, not empty. 0, or the
// errno that says why not. Where the system has no such call for a descriptor, 0.
int syncToDisk(int descriptor);

} // namespace pelgro
