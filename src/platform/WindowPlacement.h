#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

namespace platform {

/// Puts a window in the middle of the screen it will open on, not over its parent: the dialogs
/// open from the narrow main bar at the screen's edge. Sizes an unsized window to its contents
/// first; never lets the window's top-left corner leave the screen. Call before showing.
void centreOnScreen(QWidget* window);

/// Gives a window the size it asks for, made smaller where the screen's available area is
/// smaller (its frame included), so no button of it ends below the screen's edge.
void resizeToFitScreen(QWidget* window, int width, int height);

/// The frame a window manager drew around a shown window (zero before it is framed or without a
/// window manager).
QMargins frameMargins(const QWidget* window);

} // namespace platform
