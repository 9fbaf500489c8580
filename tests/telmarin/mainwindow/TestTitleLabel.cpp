/*
 * Checks that TitleLabel, which draws its title from the image sheet telmarin::titleTexts, sizes
 * and looks pixel for pixel like a plain QLabel styled white, 18 px, bold on the same styled bar.
 * Bar builds either label on a 240 x 80 RzPanel2 frame carrying the bar's style sheet, and shown()
 * places the label at (8, 4) with a chosen size and grabs the whole frame, so two grabs of equal
 * size can be compared. The rows vary the label size around its hint, since vertical centring and
 * clipping move letters; another text or a sheet without places must leave TitleLabel drawing like
 * the plain label.
 */
#include "telmarin/mainwindow/PaintedTexts.h"
#include "telmarin/mainwindow/TitleLabel.h"

#include <QFrame>
#include <QTest>

using namespace Qt::StringLiterals;
using telmarin::TitleLabel;

namespace {

/// The top bar with one label on it, as the main window makes it.
struct Bar
{
    QFrame frame;
    QLabel* label = nullptr;

    // painted picks TitleLabel; otherwise a plain QLabel gets the object name Image1, which
    // hintsAreTheLabels expects TitleLabel to carry as well.
    explicit Bar(bool painted)
    {
        frame.setObjectName(u"RzPanel2"_s);
        frame.setStyleSheet(telmarin::title::barStyleSheet());
        if (painted) {
            label = new TitleLabel(telmarin::titleTexts, &frame);
        } else {
            // The label itself: white 18 px bold letters.
            label = new QLabel(u"TELMARIN"_s, &frame);
            label->setObjectName(u"Image1"_s);
            label->setStyleSheet(u"color: white; font-size: 18px; font-weight: bold;"_s);
        }
        frame.resize(240, 80);
        // Applies the style sheets now, so size hints read before the first grab already use the
        // styled font.
        frame.ensurePolished();
    }

    QImage shown(const QSize& labelSize)
    {
        // Both bars place their label at the same point and size, so any pixel difference comes
        // from the drawing alone.
        label->setGeometry(QRect(QPoint(8, 4), labelSize));
        return frame.grab().toImage();
    }
};

// Counts differing pixels over the overlap only, so images of different sizes are never indexed
// past their edge; used just for failure messages.
int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

class TestTitleLabel final : public QObject
{
    Q_OBJECT

private slots:
    void hintsAreTheLabels()
    {
        Bar painted(true);
        Bar drawn(false);
        QVERIFY(!telmarin::titleTexts().isNull());
        // The sheet must match the styled label's font and text, otherwise the pixel comparisons
        // below would be against a fallback.
        QVERIFY(telmarin::titleTexts().paintedFor(*painted.label));
        QCOMPARE(painted.label->sizeHint(), drawn.label->sizeHint());
        QCOMPARE(painted.label->minimumSizeHint(), drawn.label->minimumSizeHint());
        QCOMPARE(painted.label->text(), u"TELMARIN"_s);
        QCOMPARE(painted.label->objectName(), u"Image1"_s);
    }

    void showsWhatTheLabelShows_data()
    {
        // Added to the plain label's size hint; a negative part makes the label smaller than its
        // hint.
        QTest::addColumn<QSize>("grow"); // added to the label's size hint
        QTest::newRow("its hint") << QSize(0, 0);
        // The text is centred up and down: half a pixel moves its letters.
        QTest::newRow("as high as the bar, even") << QSize(0, 18);
        QTest::newRow("as high as the bar, odd") << QSize(0, 19);
        QTest::newRow("wider than its hint") << QSize(37, 10);
        // Thirty pixels narrower than the hint: the grab checks that both labels clip the text the
        // same way.
        QTest::newRow("narrower than its hint") << QSize(-30, 10);
        QTest::newRow("lower than its hint") << QSize(0, -6);
    }

    void showsWhatTheLabelShows()
    {
        QFETCH(QSize, grow);
        Bar painted(true);
        Bar drawn(false);
        const QSize size = drawn.label->sizeHint() + grow;
        const QImage a = painted.shown(size);
        const QImage b = drawn.shown(size);
        QVERIFY2(a == b, qPrintable(QString::number(differingPixels(a, b)) + u" pixels differ"_s));
    }

    void anotherTextIsTheLabelsOwn()
    {
        Bar painted(true);
        Bar drawn(false);
        // With a text other than the painted one, paintedFor fails and TitleLabel must size and
        // draw exactly as the plain label.
        painted.label->setText(u"BAŞKA BİR AD"_s);
        drawn.label->setText(u"BAŞKA BİR AD"_s);
        QVERIFY(!telmarin::titleTexts().paintedFor(*painted.label));
        QCOMPARE(painted.label->sizeHint(), drawn.label->sizeHint());
        const QSize size = drawn.label->sizeHint() + QSize(0, 18);
        QCOMPARE(painted.shown(size), drawn.shown(size));
    }

    void sheetWithoutPlacesIsNull()
    {
        QImage plain(20, 20, QImage::Format_ARGB32);
        // An image with only a "hint" text and no places yields a null sheet, which then matches
        // no label.
        plain.setText(u"hint"_s, u"104 21"_s);
        const telmarin::TitleSheet sheet(plain);
        QVERIFY(sheet.isNull());
        Bar painted(true);
        QVERIFY(!sheet.paintedFor(*painted.label));
    }
};

QTEST_MAIN(TestTitleLabel)
#include "TestTitleLabel.moc"
