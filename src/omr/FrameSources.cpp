/*
 * Lists the picture sources for the picker, then builds and starts them. availableFrameSources()
 * gives the cameras with the default first, followed by one image-folder entry.
 * createFrameSource() turns an entry into a folder or camera source. startFrameSource() creates a
 * source for the first listed camera when none exists yet, then starts it.
 */
#include "omr/FrameSources.h"

#include "omr/CameraFrameSource.h"
#include "omr/FolderFrameSource.h"

#include <QMediaDevices>

namespace omr {

QList<FrameSourceInfo> availableFrameSources()
{
    QList<FrameSourceInfo> out;
    const QCameraDevice preferred = QMediaDevices::defaultVideoInput();
    for (const QCameraDevice& d : QMediaDevices::videoInputs()) {
        FrameSourceInfo info{FrameSourceInfo::Kind::Camera, QString::fromLatin1(d.id()), d.description()};
        // Prepending keeps the default camera first, and startFrameSource() takes the first entry.
        if (d == preferred)
            out.prepend(info);
        else
            out.append(info);
    }
    out.append({FrameSourceInfo::Kind::ImageFolder, QString(), QStringLiteral("Resim klasörü")});
    return out;
}

std::unique_ptr<FrameSource> createFrameSource(const FrameSourceInfo& info, const QString& folder, QObject* parent)
{
    if (info.kind == FrameSourceInfo::Kind::ImageFolder) {
        SequenceOptions options;
        options.loop = true;
        options.intervalMs = 1000;
        return std::make_unique<FolderFrameSource>(folder, options, parent);
    }
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        if (QString::fromLatin1(d.id()) == info.id)
            return std::make_unique<CameraFrameSource>(d, parent);
    // When no current device has the entry's id, a camera source for a default-constructed device
    // is returned instead of null.
    return std::make_unique<CameraFrameSource>(QCameraDevice(), parent);
}

QString startFrameSource(std::unique_ptr<FrameSource>& source)
{
    if (!source) {
        const QList<FrameSourceInfo> sources = availableFrameSources();
        // The folder entry is always appended last, so a first entry that is not a camera means no
        // camera was found.
        if (sources.isEmpty() || sources.first().kind != FrameSourceInfo::Kind::Camera)
            return QStringLiteral("Kamera bulunamadı.\nKamera ayarları düğmesinden bir resim klasörü seçebilirsiniz.");
        source = createFrameSource(sources.first());
    }
    QString error;
    if (!source->start(&error))
        return error.isEmpty() ? QStringLiteral("Kamera başlatılamadı.") : error;
    return {};
}

} // namespace omr
