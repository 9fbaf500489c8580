/*
 * Paints the banner: a diagonal green gradient, four outlined answer bubbles with the second
 * filled, then the title and subtitle centred to the bubbles' right.
 */
#include "brevana/startup/Banner.h"

#include <QLinearGradient>
#include <QPainter>

namespace brevana {

QImage bannerImage(const QSize& size)
{
    // RGB32 has no alpha, and the gradient covers every pixel.
    QImage pm(size, QImage::Format_RGB32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, size.width(), size.height());
    bg.setColorAt(0, QColor(22, 110, 70));
    bg.setColorAt(1, QColor(60, 160, 110));
    p.fillRect(pm.rect(), bg);

    // A column of answer bubbles with a grade bar beside it.
    p.setPen(QPen(QColor(255, 255, 255, 190), 2));
    for (int i = 0; i < 4; ++i) {
        const QRectF bubble(14, 14 + i * 24, 16, 16);
        p.setBrush(i == 1 ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
        p.drawEllipse(bubble);
    }
    QFont title(QStringLiteral("Liberation Sans"), 22, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    // Text boxes start at x 36, past the bubbles ending at x 30.
    p.drawText(QRect(36, 10, size.width() - 40, 44), Qt::AlignCenter, QStringLiteral("BREVANA"));
    QFont sub(QStringLiteral("Liberation Sans"), 9);
    p.setFont(sub);
    p.drawText(QRect(36, 52, size.width() - 40, 40), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("Ders Sınavı Optik Değerlendirme"));
    return pm;
}

} // namespace brevana
