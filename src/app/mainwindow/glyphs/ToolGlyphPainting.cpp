// Paints the tool buttons' pictures side by side, in the order of AllToolGlyphs, into one PNG file in the folder
// named on the command line. Run by the build (src/app/CMakeLists.txt) on the offscreen platform: the programmes
// read the finished pictures at start, all at once (a PNG read costs mostly its set-up, not its pixels).

#include "app/mainwindow/ToolGlyph.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <iterator>

namespace app {

namespace {

const QColor Ink(40, 44, 52);
const QColor Paper(250, 250, 246);
const QColor Blue(44, 110, 190);

/// A sheet of paper with a folded corner inside `r`.
void drawSheet(QPainter& p, const QRectF& r)
{
    const qreal fold = r.width() * 0.28;
    QPainterPath sheet;
    sheet.moveTo(r.left(), r.top());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.right(), r.bottom());
    sheet.lineTo(r.left(), r.bottom());
    sheet.closeSubpath();
    p.setPen(QPen(Ink, 1.6));
    p.setBrush(Paper);
    p.drawPath(sheet);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

QImage paintToolGlyph(ToolGlyph glyph, int size)
{
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0); // drawn on a 32 x 32 grid
    switch (glyph) {
    case ToolGlyph::ExamList: // a list of questions
        drawSheet(p, QRectF(6, 3, 20, 26));
        p.setPen(QPen(Ink, 1.8));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(10, 11 + i * 4.5), QPointF(22, 11 + i * 4.5));
        break;
    case ToolGlyph::Reading: // an answer sheet with marked bubbles
        drawSheet(p, QRectF(6, 3, 20, 26));
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col) {
                p.setPen(QPen(Ink, 1.1));
                p.setBrush((row + col) % 3 == 0 ? QBrush(Ink) : QBrush(Paper));
                p.drawEllipse(QPointF(11 + col * 5, 11 + row * 4.8), 1.8, 1.8);
            }
        break;
    case ToolGlyph::Students: // two pupils
        p.setPen(QPen(Ink, 1.4));
        p.setBrush(QColor(120, 160, 210));
        p.drawEllipse(QPointF(20.5, 10), 4.2, 4.2);
        p.drawChord(QRectF(13, 15.5, 15, 14), 0, 180 * 16);
        p.setBrush(Blue);
        p.drawEllipse(QPointF(12, 12), 4.8, 4.8);
        p.drawChord(QRectF(3.5, 18, 17, 16), 0, 180 * 16);
        break;
    case ToolGlyph::Reports: // a printed page under a magnifier
        drawSheet(p, QRectF(8, 3, 20, 26));
        p.setPen(QPen(Ink, 1.4));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(16, 19 + i * 3.5), QPointF(24, 19 + i * 3.5));
        p.setBrush(QColor(170, 205, 240, 220));
        p.setPen(QPen(Ink, 2.0));
        p.drawEllipse(QPointF(11, 13), 5.5, 5.5);
        p.setPen(QPen(Ink, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 17.5), QPointF(3, 22));
        break;
    case ToolGlyph::Settings: // a screen on its stand
        p.setPen(QPen(Ink, 1.6));
        p.setBrush(Blue);
        p.drawRoundedRect(QRectF(3, 5, 26, 17), 2, 2);
        p.setBrush(QColor(150, 195, 240));
        p.drawRect(QRectF(6, 8, 20, 11));
        p.setBrush(Ink);
        p.drawRect(QRectF(14, 22, 4, 4));
        p.drawRoundedRect(QRectF(9, 26, 14, 3), 1, 1);
        break;
    case ToolGlyph::Close: // a cross
        p.setPen(QPen(Ink, 4.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    case ToolGlyph::Books: // three books on a shelf
        p.setPen(QPen(Ink, 1.4));
        p.setBrush(Blue);
        p.drawRect(QRectF(4, 7, 7, 20));
        p.setBrush(QColor(46, 139, 87));
        p.drawRect(QRectF(11, 4, 7, 23));
        p.setBrush(QColor(230, 126, 34));
        p.save();
        p.translate(21, 27);
        p.rotate(-14);
        p.drawRect(QRectF(0, -21, 6.5, 21));
        p.restore();
        p.setPen(QPen(Paper, 1.4));
        p.drawLine(QPointF(5.5, 11), QPointF(9.5, 11));
        p.drawLine(QPointF(12.5, 8), QPointF(16.5, 8));
        p.setPen(QPen(Ink, 1.8));
        p.drawLine(QPointF(2, 28), QPointF(30, 28));
        break;
    case ToolGlyph::Launch: { // start another programme: a play mark in a circle
        p.setPen(QPen(Ink, 1.6));
        p.setBrush(QColor(46, 139, 87));
        p.drawEllipse(QPointF(16, 16), 13, 13);
        QPainterPath play;
        play.moveTo(12.5, 9);
        play.lineTo(23.5, 16);
        play.lineTo(12.5, 23);
        play.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Paper);
        p.drawPath(play);
        break;
    }
    }
    return picture;
}

} // namespace

} // namespace app

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QImage sheet(app::ToolGlyphSize * int(std::size(app::AllToolGlyphs)), app::ToolGlyphSize,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter p(&sheet);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const app::ToolGlyph glyph : app::AllToolGlyphs)
        p.drawImage(app::toolGlyphRect(glyph).topLeft(), app::paintToolGlyph(glyph, app::ToolGlyphSize));
    p.end();
    return sheet.save(folder.filePath(QString::fromLatin1(app::ToolGlyphSheet)), "PNG") ? 0 : 1;
}
