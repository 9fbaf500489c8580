#include "app/mainwindow/ToolGlyph.h"

#include "app/common/PngFile.h"

namespace app {

QPixmap toolGlyph(ToolGlyph glyph)
{
    return QPixmap::fromImage(readPng(QStringLiteral(":/app/glyphs/") + QString::fromLatin1(toolGlyphFile(glyph))));
}

} // namespace app
