#pragma once

#include "omr/FrameSource.h"

#include <QList>
#include <QString>

#include <memory>

namespace omr {

/// One entry of the source picker.
struct FrameSourceInfo
{
    enum class Kind { Camera, ImageFolder };
    Kind kind = Kind::Camera;
    QString id;          ///< camera device id (empty for the folder entry)
    QString description; ///< shown to the user
};

/// The cameras of the machine (default first), followed by the "image folder" entry.
QList<FrameSourceInfo> availableFrameSources();

/// Creates the source for an entry; `folder` is used by the image-folder entry (stepping once a second, looping).
std::unique_ptr<FrameSource> createFrameSource(const FrameSourceInfo& info, const QString& folder = {},
                                               QObject* parent = nullptr);

/// Starts `source`, first creating it for the default camera when there is none yet. Returns the Turkish text
/// to show when no camera is found or it does not start, empty on success.
QString startFrameSource(std::unique_ptr<FrameSource>& source);

} // namespace omr
