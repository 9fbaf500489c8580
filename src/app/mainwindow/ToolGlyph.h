#pragma once

#include <QPixmap>

namespace app {

/// The pictures of the main windows' tool buttons (the exam programmes' tool bar, Telmarin's left column).
enum class ToolGlyph { ExamList, Reading, Students, Reports, Settings, Close, Books, Launch };

/// `glyph` drawn at `size` x `size` pixels on a transparent ground. Drawn rather than read from image files:
/// the first picture a Qt programme reads loads every image-format plugin and their libraries, which cost
/// the start about a tenth of its time.
QPixmap toolGlyph(ToolGlyph glyph, int size);

} // namespace app
