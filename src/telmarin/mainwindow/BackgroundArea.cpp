/*
 * MDI area whose viewport paints a sky gradient, a footer strip with the caption, and either the
 * main picture or the programme name centred above it. Both texts come from the pre-painted sheet
 * of backgroundTexts() when it was made for the same font and screen, otherwise they are drawn
 * live with the background helpers.
 */
#include "telmarin/mainwindow/BackgroundArea.h"

#include "telmarin/mainwindow/BackgroundText.h"
#include "telmarin/mainwindow/PaintedTexts.h"

#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace telmarin {

BackgroundArea::BackgroundArea(QWidget* parent) : QMdiArea(parent)
{
    setObjectName(u"Image14"_s);
    // With both scroll bars off, the viewport always covers the visible area that the strip and
    // picture area are laid out on.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void BackgroundArea::setMainPicture(const QPixmap& picture)
{
    // The background is painted on the viewport, so that is what must repaint.
    m_mainPicture = picture;
    viewport()->update();
}

void BackgroundArea::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter p(viewport());
    const QRect r = viewport()->rect();
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0xe8, 0xf1, 0xfb));
    sky.setColorAt(1, QColor(0xb9, 0xd3, 0xef));
    p.fillRect(r, sky);
    // The texts come painted when they were painted for this font and screen: the start then loads no
    // font for them.
    const BackgroundTextSheet& painted = backgroundTexts();
    const QRect strip = background::footerStrip(r);
    p.fillRect(strip, QColor(0x1f, 0x4e, 0x8c));
    // The caption check uses the painter's font, the title check below uses the widget's font;
    // either failing falls back to live drawing.
    if (painted.paintedFor(p.font(), *viewport()))
        painted.drawCaption(p, strip);
    else
        background::drawCaption(p, strip);
    // Main picture (Image15), centred at its own size, or the programme's name.
    const QRect area = background::pictureArea(r);
    if (!m_mainPicture.isNull()) {
        // Drawn at its own size when it fits; otherwise scaled down keeping its aspect, e.g.
        // 800x600 in a 400x500 area becomes 400x300.
        const QPixmap pm = m_mainPicture.size().boundedTo(area.size()) == m_mainPicture.size()
                               ? m_mainPicture
                               : m_mainPicture.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap(area.center() - QPoint(pm.width() / 2, pm.height() / 2), pm);
    } else if (!painted.paintedFor(font(), *viewport()) || !painted.drawTitle(p, area)) {
        background::drawTitle(p, area, font());
    }
}

} // namespace telmarin
