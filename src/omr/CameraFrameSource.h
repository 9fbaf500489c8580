#pragma once

#include "omr/FrameSource.h"

#include <QCameraDevice>
#include <QMutex>
#include <QVideoFrame>

#include <opencv2/core.hpp>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace omr {

/// A webcam through Qt Multimedia. The newest video frame is kept (the sink may call from a backend thread);
/// latestFrame() converts it on demand.
class CameraFrameSource final : public FrameSource
{
    Q_OBJECT
public:
    /// A null device means the system's default camera.
    explicit CameraFrameSource(const QCameraDevice& device = {}, QObject* parent = nullptr);
    ~CameraFrameSource() override;

    bool start(QString* error = nullptr) override;
    void stop() override;
    bool isActive() const override;
    Frame latestFrame() const override;

    /// The capture format picked for a device: exactly 640 by 480 when offered, else the smallest 4:3 format
    /// above it, else the largest one not above 1280 by 720, else the device's first.
    static QCameraFormat preferredFormat(const QCameraDevice& device);

private:
    void onVideoFrame(const QVideoFrame& frame);

    QCameraDevice m_device;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;
    mutable QMutex m_mutex;
    QVideoFrame m_frame;
    mutable cv::Mat m_decoded; ///< JPEG camera frames decode into this buffer, kept between frames
};

} // namespace omr
