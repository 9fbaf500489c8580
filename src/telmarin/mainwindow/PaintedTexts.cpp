#include "telmarin/mainwindow/PaintedTexts.h"

#include "app/common/Ahead.h"
#include "app/common/PngFile.h"
#include "telmarin/mainwindow/BackgroundText.h"
#include "telmarin/mainwindow/TitleLabel.h"

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

struct Sheets
{
    TitleSheet title;
    BackgroundTextSheet background;
};

// Both read and unpacked on one thread of their own, the name first (the first layout wants it, the first paint
// the background): the main thread takes them finished.
app::Ahead<Sheets>& sheets()
{
    static app::Ahead<Sheets> sheets([] {
        Sheets read;
        read.title = TitleSheet(app::readPng(u":/telmarin/background/title.png"_s));
        read.background = BackgroundTextSheet(app::readPng(u":/telmarin/background/texts.png"_s));
        return read;
    });
    return sheets;
}

} // namespace

void readPaintedTextsAhead() { sheets().start(); }

const BackgroundTextSheet& backgroundTexts() { return sheets().get().background; }

const TitleSheet& titleTexts() { return sheets().get().title; }

} // namespace telmarin
