#pragma once

#include "omr/FrameSource.h"

#include <memory>

class QWidget;

namespace app {

/// The picture-source dialog of the camera settings button: the machine's cameras and the image folder
/// (chosen through the folder picker), so the programme can be tried without a camera. Returns the new
/// source, or null when the user cancelled.
std::unique_ptr<omr::FrameSource> chooseFrameSource(QWidget* parent);

} // namespace app
