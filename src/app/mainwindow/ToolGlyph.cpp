/*
 * Keeps the glyph sheet, read from the resource PNG, in one function-local Ahead made at the first
 * call; each glyph is copied out of it by its rectangle.
 */
#include "app/mainwindow/ToolGlyph.h"

#include "app/common/Ahead.h"
#include "app/common/PngFile.h"

namespace app {

namespace {

Ahead<QImage>& sheet()
{
    static Ahead<QImage> sheet([] { return readPng(QStringLiteral(":/app/glyphs/") + QString::fromLatin1(ToolGlyphSheet)); });
    return sheet;
}

} // namespace

void readToolGlyphsAhead() { sheet().start(); }

QPixmap toolGlyph(ToolGlyph glyph) { return QPixmap::fromImage(sheet().get().copy(toolGlyphRect(glyph))); }

} // namespace app
