#pragma once

namespace omr {

/// The reading cycle runs on the window's timer, one frame at a time, and is measured on one
/// core (bench_omr, bench_omr_photos): OpenCV's worker threads would only add hand-overs to
/// each small operation on a 640 by 480 frame. A programme calls this once at start-up.
void readOnOneCore();

} // namespace omr
