#pragma once

#include "omr/FrameSource.h"

#include <QTimer>

namespace omr {

/// How a sequence of still pictures is played.
struct SequenceOptions
{
    bool loop = false;   ///< start again after the last picture
    int repeatEach = 1;  ///< each picture is delivered this many steps (a sheet held for several ticks)
    int intervalMs = 0;  ///< > 0: step by itself at this interval; 0: only advance() steps
};

/// Common playing logic of the folder and memory sources: a list of pictures stepped one by one.
class SequenceFrameSource : public FrameSource
{
    Q_OBJECT
public:
    explicit SequenceFrameSource(const SequenceOptions& options, QObject* parent = nullptr);

    bool start(QString* error = nullptr) override;
    void stop() override;
    bool isActive() const override { return m_active; }
    Frame latestFrame() const override;

    /// Moves to the next step. At the end without looping the source stops and returns false.
    bool advance();
    /// Index of the picture now delivered (−1 when not active).
    int currentIndex() const { return m_active ? m_index : -1; }

protected:
    virtual int pictureCount() const = 0;
    virtual Frame picture(int index) const = 0;
    /// Called by start() before the first picture; may refuse with a reason.
    virtual bool prepare(QString* error);

private:
    void show(int index);

    SequenceOptions m_options;
    QTimer m_timer;
    bool m_active = false;
    int m_index = 0;
    int m_repeat = 0;
    Frame m_current;
};

} // namespace omr
