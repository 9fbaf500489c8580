#include "app/mainwindow/ToolGlyph.h"

#include "app/common/PngFile.h"

#include <future>

namespace app {

namespace {

QImage readSheet()
{
    return readPng(QStringLiteral(":/app/glyphs/") + QString::fromLatin1(ToolGlyphSheet));
}

std::future<QImage>& sheetAhead()
{
    static std::future<QImage> sheet;
    return sheet;
}

} // namespace

void readToolGlyphsAhead()
{
    if (!sheetAhead().valid())
        sheetAhead() = std::async(std::launch::async, readSheet);
}

QPixmap toolGlyph(ToolGlyph glyph)
{
    static QImage sheet;
    if (sheet.isNull())
        sheet = sheetAhead().valid() ? sheetAhead().get() : readSheet();
    return QPixmap::fromImage(sheet.copy(toolGlyphRect(glyph)));
}

} // namespace app
