#pragma once

#include "omr/SequenceFrameSource.h"

#include <vector>

namespace omr {

/// Plays pictures held in memory; for tests and for feeding generated sheets in-process.
class MemoryFrameSource final : public SequenceFrameSource
{
    Q_OBJECT
public:
    explicit MemoryFrameSource(std::vector<Frame> frames = {}, const SequenceOptions& options = {},
                               QObject* parent = nullptr);

    /// Appends a picture (takes effect for the steps still to come).
    void append(const Frame& frame) { m_frames.push_back(frame); }

protected:
    int pictureCount() const override { return static_cast<int>(m_frames.size()); }
    Frame picture(int index) const override { return m_frames.at(static_cast<size_t>(index)); }

private:
    std::vector<Frame> m_frames;
};

} // namespace omr
