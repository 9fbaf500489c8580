/*
 * Paints the banner into an opaque RGB32 image. A vertical blue gradient fills the whole area,
 * then a row of five outlined circles near the bottom edge is drawn with the middle one filled
 * white. Last come a bold centred title and a word-wrapped subtitle below it. Circle rows are
 * placed from the bottom and text boxes span the full width, so both follow the requested size.
 */
#include "dorvika/startup/Banner.h"

#include <QLinearGradient>
#include <QPainter>

namespace dorvika {

QImage bannerImage(const QSize& size)
{
    QImage pm(size, QImage::Format_RGB32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, size.height());
    bg.setColorAt(0, QColor(18, 72, 140));
    bg.setColorAt(1, QColor(44, 128, 200));
    p.fillRect(pm.rect(), bg);

    // A few answer bubbles, one of them marked.
    p.setPen(QPen(QColor(255, 255, 255, 180), 2));
    for (int i = 0; i < 5; ++i) {
        // The circles are 16 px wide and start every 22 px from x = 14, so the fifth ends at 14 +
        // 4·22 + 16 = 118. Their top sits 30 px above the bottom: 95 for the default height of
        // 125.
        const QRectF bubble(14 + i * 22, size.height() - 30, 16, 16);
        p.setBrush(i == 2 ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
        p.drawEllipse(bubble);
    }
    QFont title(QStringLiteral("Liberation Sans"), 22, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 10, size.width(), 44), Qt::AlignCenter, QStringLiteral("DORVIKA"));
    QFont sub(QStringLiteral("Liberation Sans"), 9);
    p.setFont(sub);
    p.drawText(QRect(0, 52, size.width(), 36), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("Deneme Sınavı Optik Değerlendirme"));
    return pm;
}

} // namespace dorvika
