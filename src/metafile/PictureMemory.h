// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The picture's memory as the helper and the loader both handle it.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace metafile {

// Sealed so, the memory can no longer shrink under the picture, grow or change, whoever still
// holds it; seals are for good.
inline constexpr int PictureSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;

// The system keeps the pages a processor took last in a small batch of its own for a while,
// each held there, and sealing waits on every processor to empty its batch when it finds one
// held. Unmapping anything empties this processor's batch, so a thread that took pages calls
// this last.
inline void handPagesOver() {
    const long page = sysconf(_SC_PAGESIZE);
    void* at = mmap(nullptr, std::size_t(page), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at != MAP_FAILED)
        munmap(at, std::size_t(page));
}

} // namespace metafile
