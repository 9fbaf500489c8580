#include "app/mainwindow/ToolGlyph.h"

#include "app/common/PngFile.h"

namespace app {

namespace {

PngAhead& sheet()
{
    static PngAhead sheet(QStringLiteral(":/app/glyphs/") + QString::fromLatin1(ToolGlyphSheet));
    return sheet;
}

} // namespace

void readToolGlyphsAhead() { sheet().start(); }

QPixmap toolGlyph(ToolGlyph glyph) { return QPixmap::fromImage(sheet().image().copy(toolGlyphRect(glyph))); }

} // namespace app
