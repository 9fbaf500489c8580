#include "app/common/PngFile.h"
#include "telmarin/mainwindow/BackgroundArea.h"
#include "telmarin/mainwindow/BackgroundText.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;
using telmarin::BackgroundTextSheet;

namespace {

constexpr int Footer = 28;

void paintSky(QPainter& p, const QRect& r)
{
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0xe8, 0xf1, 0xfb));
    sky.setColorAt(1, QColor(0xb9, 0xd3, 0xef));
    p.fillRect(r, sky);
    p.fillRect(QRect(r.left(), r.bottom() - Footer + 1, r.width(), Footer), QColor(0x1f, 0x4e, 0x8c));
}

/// The background as the window shows it, every text drawn as text: the caption white, 12 px in from both
/// sides of the footer strip, centred up and down; the name 36 points bold, centred above the strip.
QImage drawnBackground(const QSize& size, const QFont& font)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    const QRect r = image.rect();
    paintSky(p, r);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(12, r.bottom() - Footer + 1, r.width() - 24, Footer), Qt::AlignVCenter | Qt::AlignLeft,
               u"TELMARIN — Okuma Programı Anlık Değerlendirme"_s);
    QFont big = font;
    big.setPointSize(36);
    big.setBold(true);
    p.setFont(big);
    p.setPen(QColor(0x1f, 0x4e, 0x8c));
    p.drawText(r.adjusted(0, 0, 0, -Footer), Qt::AlignCenter, u"TELMARIN"_s);
    return image;
}

BackgroundTextSheet builtSheet() { return BackgroundTextSheet(app::readPng(u":/telmarin/background/texts.png"_s)); }

/// How many pixels differ, for the failure message.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

void addSizes()
{
    QTest::addColumn<QSize>("size");
    // The area under a 1024 x 768 screen's top bar and beside the left column, and each parity of width and
    // height (the name is centred, so half a pixel moves its letters).
    QTest::newRow("1024 x 768 screen") << QSize(908, 719);
    QTest::newRow("even width, even height") << QSize(640, 480);
    QTest::newRow("odd width, even height") << QSize(641, 480);
    QTest::newRow("even width, odd height") << QSize(640, 481);
    QTest::newRow("odd width, odd height") << QSize(641, 481);
    // Narrower than the caption: drawn text is cut at 12 px from the right edge.
    QTest::newRow("caption cut on the right") << QSize(251, 300);
    // Lower than the name's cell: the name is drawn as text, running over the area's edges.
    QTest::newRow("name wider than the area") << QSize(180, 120);
}

} // namespace

class TestBackgroundText final : public QObject
{
    Q_OBJECT

private slots:
    void builtSheetIsForTheApplicationFont()
    {
        const BackgroundTextSheet sheet = builtSheet();
        QVERIFY(!sheet.isNull());
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        QVERIFY(sheet.paintedFor(QApplication::font(), image));
        QFont other = QApplication::font();
        other.setPointSize(other.pointSize() + 3);
        QVERIFY(!sheet.paintedFor(other, image));
        // 120 dpi letters are larger than the painted ones.
        image.setDotsPerMeterX(4724);
        image.setDotsPerMeterY(4724);
        QVERIFY(!sheet.paintedFor(QApplication::font(), image));
    }

    void sheetWithoutPlacesIsNull_data()
    {
        QTest::addColumn<QImage>("picture");
        QImage plain(20, 20, QImage::Format_ARGB32);
        plain.fill(Qt::transparent);
        QTest::newRow("no texts") << plain;
        QImage cut = app::readPng(u":/telmarin/background/texts.png"_s);
        cut.setText(u"title2"_s, u"0 1 2"_s);
        QTest::newRow("a place short of numbers") << cut;
        QImage garbled = app::readPng(u":/telmarin/background/texts.png"_s);
        garbled.setText(u"dpi"_s, u"96 x"_s);
        QTest::newRow("a word for a number") << garbled;
        QTest::newRow("no picture") << QImage();
    }

    void sheetWithoutPlacesIsNull()
    {
        QFETCH(QImage, picture);
        const BackgroundTextSheet sheet(picture);
        QVERIFY(sheet.isNull());
        QVERIFY(!sheet.paintedFor(QApplication::font(), picture.isNull() ? QImage(1, 1, QImage::Format_RGB32) : picture));
    }

    void paintedTextsAreTheDrawnOnes_data() { addSizes(); }

    void paintedTextsAreTheDrawnOnes()
    {
        QFETCH(QSize, size);
        const BackgroundTextSheet sheet = builtSheet();
        QImage painted(size, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&painted);
        paintSky(p, painted.rect());
        const QRect r = painted.rect();
        sheet.drawCaption(p, QRect(0, r.bottom() - Footer + 1, r.width(), Footer));
        const bool titled = sheet.drawTitle(p, r.adjusted(0, 0, 0, -Footer));
        p.end();
        const QImage drawn = drawnBackground(size, QApplication::font());
        if (!titled) {
            // No room for the name's cell: nothing of it painted (the area draws it as text), the caption the same.
            QImage sky(size, QImage::Format_ARGB32_Premultiplied);
            QPainter s(&sky);
            paintSky(s, sky.rect());
            s.end();
            const QRect above = r.adjusted(0, 0, 0, -Footer);
            QCOMPARE(painted.copy(above), sky.copy(above));
            const QRect strip = r.adjusted(0, r.height() - Footer, 0, 0);
            QVERIFY2(painted.copy(strip) == drawn.copy(strip),
                     qPrintable(QString::number(differingPixels(painted.copy(strip), drawn.copy(strip))) + u" pixels differ"_s));
            return;
        }
        QVERIFY2(painted == drawn, qPrintable(QString::number(differingPixels(painted, drawn)) + u" pixels differ"_s));
    }

    void areaShowsTheDrawnBackground_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("pointSize");
        for (int row = 0; row < 2; ++row) {
            // The application's font, painted at build time, and one it was not painted for.
            const int points = row == 0 ? QApplication::font().pointSize() : 12;
            const char* font = row == 0 ? "application font" : "12 points";
            QTest::addRow("%s, 1024 x 768 screen", font) << QSize(908, 719) << points;
            QTest::addRow("%s, odd width, odd height", font) << QSize(641, 481) << points;
            QTest::addRow("%s, caption cut", font) << QSize(251, 300) << points;
            QTest::addRow("%s, small area", font) << QSize(180, 120) << points;
        }
    }

    void areaShowsTheDrawnBackground()
    {
        QFETCH(QSize, size);
        QFETCH(int, pointSize);
        telmarin::BackgroundArea area;
        QFont font = QApplication::font();
        font.setPointSize(pointSize);
        area.setFont(font);
        area.setFrameShape(QFrame::NoFrame);
        area.resize(size);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QCOMPARE(area.viewport()->size(), size);
        const QImage shown = area.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage drawn = drawnBackground(size, font);
        QVERIFY2(shown == drawn, qPrintable(QString::number(differingPixels(shown, drawn)) + u" pixels differ"_s));
    }
};

QTEST_MAIN(TestBackgroundText)
#include "TestBackgroundText.moc"
