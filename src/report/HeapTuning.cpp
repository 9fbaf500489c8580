#include "report/HeapTuning.h"

#include <mutex>

#ifdef __linux__
#include <malloc.h>
#endif

namespace report {

void keepLargeBuffersInHeap()
{
#if defined(__linux__) && defined(__GLIBC__)
    static std::once_flag tuned;
    std::call_once(tuned, [] {
        // Qt's PDF engine compresses every page through two buffers of a little over 16 MiB:
        // 32 MiB is glibc's largest mmap threshold on 64-bit systems.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 80 * 1024 * 1024);
    });
#endif
}

} // namespace report
