#include "telmarin/mainwindow/PaintedTexts.h"

#include "app/common/PngFile.h"
#include "telmarin/mainwindow/BackgroundText.h"
#include "telmarin/mainwindow/TitleLabel.h"

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

app::PngAhead& backgroundPicture()
{
    static app::PngAhead picture(u":/telmarin/background/texts.png"_s);
    return picture;
}

app::PngAhead& titlePicture()
{
    static app::PngAhead picture(u":/telmarin/background/title.png"_s);
    return picture;
}

} // namespace

void readPaintedTextsAhead()
{
    backgroundPicture().start();
    titlePicture().start();
}

const BackgroundTextSheet& backgroundTexts()
{
    static const BackgroundTextSheet sheet(backgroundPicture().image());
    return sheet;
}

const TitleSheet& titleTexts()
{
    static const TitleSheet sheet(titlePicture().image());
    return sheet;
}

} // namespace telmarin
