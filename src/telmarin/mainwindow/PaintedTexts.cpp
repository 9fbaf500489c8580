#include "telmarin/mainwindow/PaintedTexts.h"

#include "app/common/Ahead.h"
#include "app/common/PngFile.h"
#include "telmarin/mainwindow/BackgroundText.h"
#include "telmarin/mainwindow/TitleLabel.h"

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

// Read and unpacked on threads of their own: the main thread takes them finished.
app::Ahead<BackgroundTextSheet>& backgroundAhead()
{
    static app::Ahead<BackgroundTextSheet> sheet(
        [] { return BackgroundTextSheet(app::readPng(u":/telmarin/background/texts.png"_s)); });
    return sheet;
}

app::Ahead<TitleSheet>& titleAhead()
{
    static app::Ahead<TitleSheet> sheet([] { return TitleSheet(app::readPng(u":/telmarin/background/title.png"_s)); });
    return sheet;
}

} // namespace

void readPaintedTextsAhead()
{
    backgroundAhead().start();
    titleAhead().start();
}

const BackgroundTextSheet& backgroundTexts() { return backgroundAhead().get(); }

const TitleSheet& titleTexts() { return titleAhead().get(); }

} // namespace telmarin
