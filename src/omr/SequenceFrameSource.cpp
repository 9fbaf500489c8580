/*
 * Plays a list of pictures that a subclass supplies through pictureCount() and picture(). start()
 * shows the first one; each advance() after that, from the timer or called directly, either
 * signals the same picture again until it has been delivered repeatEach times or moves to the next
 * one, wrapping or stopping at the end.
 */
#include "omr/SequenceFrameSource.h"

#include <algorithm>

namespace omr {

SequenceFrameSource::SequenceFrameSource(const SequenceOptions& options, QObject* parent)
    : FrameSource(parent), m_options(options)
{
    // Clamped so that zero or a negative count still delivers each picture once.
    m_options.repeatEach = std::max(1, m_options.repeatEach);
    connect(&m_timer, &QTimer::timeout, this, [this] { advance(); });
}

bool SequenceFrameSource::prepare(QString*)
{
    return true;
}

bool SequenceFrameSource::start(QString* error)
{
    // Stopping first means a second start() begins again at picture 0.
    stop();
    if (!prepare(error))
        return false;
    if (pictureCount() == 0) {
        if (error)
            *error = QStringLiteral("Gösterilecek resim bulunamadı.");
        return false;
    }
    m_active = true;
    m_repeat = 0;
    show(0);
    if (m_options.intervalMs > 0)
        m_timer.start(m_options.intervalMs);
    return true;
}

void SequenceFrameSource::stop()
{
    m_timer.stop();
    m_active = false;
    m_current = Frame();
}

Frame SequenceFrameSource::latestFrame() const
{
    return m_current.clone();
}

bool SequenceFrameSource::advance()
{
    if (!m_active)
        return false;
    // With repeatEach 3, the first two advance() calls after a picture is shown only signal it
    // again; the third moves on.
    if (++m_repeat < m_options.repeatEach) {
        emit frameReady();
        return true;
    }
    m_repeat = 0;
    int next = m_index + 1;
    if (next >= pictureCount()) {
        if (!m_options.loop) {
            stop();
            emit stopped();
            return false;
        }
        next = 0;
    }
    show(next);
    return true;
}

void SequenceFrameSource::show(int index)
{
    m_index = index;
    m_current = picture(index);
    emit frameReady();
}

} // namespace omr
