#pragma once

#include "omr/Frame.h"

#include <QObject>
#include <QString>

namespace omr {

/// Where the reading window takes its pictures from: a camera, a folder of images, or memory in tests.
/// Sources live in the user-interface thread; frameReady() is emitted there.
class FrameSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~FrameSource() override = default;

    /// Starts delivering pictures. On failure returns false and puts a Turkish reason into *error.
    virtual bool start(QString* error = nullptr) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    /// A deep copy of the newest picture; empty when there is none (not started, nothing arrived yet).
    virtual Frame latestFrame() const = 0;

signals:
    /// A new picture is available through latestFrame().
    void frameReady();
    /// The source stopped by itself (end of a folder, camera lost).
    void stopped();
};

} // namespace omr
