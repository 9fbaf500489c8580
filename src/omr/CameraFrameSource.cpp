/*
 * Supplies webcam frames to the reader through Qt Multimedia. start builds a fresh camera, capture
 * session and video sink, using the format from preferredFormat. The sink's callback stores the
 * newest QVideoFrame under m_mutex and queues frameReady onto this object's thread. latestFrame
 * copies that frame under the lock and converts it outside the lock, decoding JPEG into the reused
 * m_decoded matrix. stop tears everything down and clears the stored frame, and start calls it
 * first, so the source can be restarted.
 */
#include "omr/CameraFrameSource.h"

#include "omr/PictureDecoding.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMutexLocker>
#include <QVideoSink>

namespace omr {

CameraFrameSource::CameraFrameSource(const QCameraDevice& device, QObject* parent)
    : FrameSource(parent), m_device(device)
{
}

CameraFrameSource::~CameraFrameSource()
{
    stop();
}

QCameraFormat CameraFrameSource::preferredFormat(const QCameraDevice& device)
{
    const QList<QCameraFormat> formats = device.videoFormats();
    QCameraFormat best;
    // An exact 640 by 480 is returned at once. Otherwise, for formats 320x240, 1280x960 and
    // 800x600, the next pass picks 800x600, the narrowest 4:3 format that is at least 640 wide.
    for (const QCameraFormat& f : formats)
        if (f.resolution() == QSize(640, 480))
            return f;
    // Smallest 4:3 above 640 by 480.
    for (const QCameraFormat& f : formats) {
        const QSize s = f.resolution();
        if (s.width() * 3 == s.height() * 4 && s.width() >= 640
            && (best.isNull() || s.width() < best.resolution().width()))
            best = f;
    }
    if (!best.isNull())
        return best;
    // A smaller picture would shrink the bubbles below the inspected window: take the largest up to 1280 by 720.
    for (const QCameraFormat& f : formats) {
        const QSize s = f.resolution();
        if (s.width() <= 1280 && s.height() <= 720
            && (best.isNull() || s.width() * s.height() > best.resolution().width() * best.resolution().height()))
            best = f;
    }
    if (!best.isNull())
        return best;
    return formats.isEmpty() ? QCameraFormat() : formats.first();
}

bool CameraFrameSource::start(QString* error)
{
    stop();
    QCameraDevice device = m_device.isNull() ? QMediaDevices::defaultVideoInput() : m_device;
    if (device.isNull()) {
        if (error)
            *error = QStringLiteral("Bilgisayarda kullanılabilir bir kamera bulunamadı.");
        return false;
    }
    m_camera = std::make_unique<QCamera>(device);
    m_session = std::make_unique<QMediaCaptureSession>();
    m_sink = std::make_unique<QVideoSink>();
    const QCameraFormat format = preferredFormat(device);
    if (!format.isNull())
        m_camera->setCameraFormat(format);
    m_session->setCamera(m_camera.get());
    m_session->setVideoSink(m_sink.get());
    // The sink may report from a backend thread; only the stored frame is touched there.
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, &CameraFrameSource::onVideoFrame, Qt::DirectConnection);
    // A camera error after start tears everything down and tells the owner through stopped().
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString&) {
        stop();
        emit stopped();
    });
    m_camera->start();
    // An error already present right after start() is reported through *error and the source is
    // torn down, so a failed start leaves no camera behind.
    if (m_camera->error() != QCamera::NoError) {
        const QString reason = m_camera->errorString();
        stop();
        if (error)
            *error = QStringLiteral("Kamera başlatılamadı: %1").arg(reason);
        return false;
    }
    return true;
}

void CameraFrameSource::stop()
{
    if (m_camera)
        m_camera->stop();
    if (m_sink)
        disconnect(m_sink.get(), nullptr, this, nullptr);
    m_session.reset();
    m_camera.reset();
    m_sink.reset();
    QMutexLocker lock(&m_mutex);
    m_frame = QVideoFrame();
}

bool CameraFrameSource::isActive() const
{
    return m_camera && m_camera->isActive();
}

Frame CameraFrameSource::latestFrame() const
{
    QVideoFrame frame;
    {
        QMutexLocker lock(&m_mutex);
        frame = m_frame;
    }
    if (!frame.isValid())
        return {};
    // Cameras that send JPEG: decoded straight into B, G, R, without Qt's RGB image between.
    if (frame.pixelFormat() == QVideoFrameFormat::Format_Jpeg && frame.map(QVideoFrame::ReadOnly)) {
        const bool decoded = decodeJpeg(frame.bits(0), size_t(frame.mappedBytes(0)), m_decoded);
        frame.unmap();
        if (decoded)
            return Frame(m_decoded);
    }
    return Frame::fromQImage(frame.toImage());
}

void CameraFrameSource::onVideoFrame(const QVideoFrame& frame)
{
    {
        QMutexLocker lock(&m_mutex);
        m_frame = frame;
    }
    // Only the notification is queued, not the frame, so several frames arriving before it is
    // handled yield the newest one when latestFrame is called.
    QMetaObject::invokeMethod(this, &FrameSource::frameReady, Qt::QueuedConnection);
}

} // namespace omr
