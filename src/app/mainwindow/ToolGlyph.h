#pragma once

#include <QPixmap>
#include <QRect>

namespace app {

/// The pictures of the main windows' tool buttons (the exam programmes' tool bar, Telmarin's left column).
enum class ToolGlyph { ExamList, Reading, Students, Reports, Settings, Close, Books, Launch };
inline constexpr ToolGlyph AllToolGlyphs[] = {ToolGlyph::ExamList, ToolGlyph::Reading,  ToolGlyph::Students,
                                              ToolGlyph::Reports,  ToolGlyph::Settings, ToolGlyph::Close,
                                              ToolGlyph::Books,    ToolGlyph::Launch};
/// Every glyph's width and height in pixels.
inline constexpr int ToolGlyphSize = 32;

/// The file of every glyph's picture in the resource folder ":/app/glyphs": the glyphs side by side, in the
/// order of AllToolGlyphs.
inline constexpr const char* ToolGlyphSheet = "glyphs.png";

/// Where `glyph` lies on the sheet.
constexpr QRect toolGlyphRect(ToolGlyph glyph)
{
    int index = 0;
    while (AllToolGlyphs[index] != glyph)
        ++index;
    return QRect(index * ToolGlyphSize, 0, ToolGlyphSize, ToolGlyphSize);
}

/// A name for `glyph` (the test rows').
constexpr const char* toolGlyphFile(ToolGlyph glyph)
{
    switch (glyph) {
    case ToolGlyph::ExamList: return "examlist.png";
    case ToolGlyph::Reading: return "reading.png";
    case ToolGlyph::Students: return "students.png";
    case ToolGlyph::Reports: return "reports.png";
    case ToolGlyph::Settings: return "settings.png";
    case ToolGlyph::Close: return "close.png";
    case ToolGlyph::Books: return "books.png";
    case ToolGlyph::Launch: return "launch.png";
    }
    return "";
}

/// `glyph` on a transparent ground, ToolGlyphSize pixels square. Drawn at build time (glyphs/ToolGlyphPainting.cpp)
/// and read here by the PNG reader alone: painting the antialiased shapes at start took longer, and a picture
/// read without its format named loads every image-format plugin with their libraries. The sheet is read once,
/// at the first call (or taken from readToolGlyphsAhead); main thread only.
QPixmap toolGlyph(ToolGlyph glyph);

/// Starts reading the glyphs' sheet on a thread of its own, so that the main window's first toolGlyph finds it
/// read (its pixels take a few hundred thousand instructions to unpack). Called once the application exists.
void readToolGlyphsAhead();

} // namespace app
