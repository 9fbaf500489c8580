#pragma once

namespace report {

/// Page after page, the PDF and printer output allocate and free the same large buffers
/// (page models, compression buffers of a few MiB). With glibc's defaults each free hands
/// them back to the system and the next page faults them in again, which cost more than
/// half the time of a page-per-pupil report; this keeps them in the heap (once per process).
void keepLargeBuffersInHeap();

} // namespace report
