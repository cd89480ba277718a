#pragma once

namespace pelgro {

// Asks for memory that will be read soon, so that the wait for it overlaps other work. A hint
// only: it never faults, whatever the address.
inline void prefetch(const void* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

} // namespace pelgro
