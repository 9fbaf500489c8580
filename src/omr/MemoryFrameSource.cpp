/*
 * Builds a sequence source over a vector of pictures, taking it by move.
 */
#include "omr/MemoryFrameSource.h"

namespace omr {

MemoryFrameSource::MemoryFrameSource(std::vector<Frame> frames, const SequenceOptions& options, QObject* parent)
    : SequenceFrameSource(options, parent), m_frames(std::move(frames))
{
}

} // namespace omr
