// The start-up's warm-up thread: pictures drawn beside the main thread while one runs, here and now without
// one (as in the tests that start a programme), what a drawing throws handed to the caller, the fonts read
// before the first window, nothing run after the end.

#include "app/mainwindow/StartupWarmup.h"
#include "core/Error.h"

#include <QFontDatabase>
#include <QPainter>
#include <QtTest>

#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

struct Drawn
{
    QImage picture;
    std::thread::id thread;
};

/// A small picture with a line of text on a known background, and the thread that drew it.
std::function<QImage()> drawOn(Drawn& drawn)
{
    return [&drawn] {
        drawn.thread = std::this_thread::get_id();
        QImage picture(60, 20, QImage::Format_RGB32);
        picture.fill(QColor(10, 20, 30));
        QPainter p(&picture);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 60, 20), Qt::AlignCenter, u"DENEME"_s);
        p.end();
        drawn.picture = picture;
        return picture;
    };
}

} // namespace

class TestStartupWarmup final : public QObject
{
    Q_OBJECT
private slots:
    void withoutOneADrawingRunsHereAndNow()
    {
        Drawn drawn;
        std::future<QImage> picture = app::StartupWarmup::draw(drawOn(drawn));
        // Already done, on this thread, before anyone waits.
        QCOMPARE(drawn.thread, std::this_thread::get_id());
        QCOMPARE(picture.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        QCOMPARE(picture.get().size(), QSize(60, 20));
        app::StartupWarmup::waitForFonts(); // nothing to wait for
        app::StartupWarmup::finish();
    }

    void aDrawingRunsBesideTheMainThreadWhileOneRuns()
    {
        Drawn drawn;
        std::future<QImage> picture;
        {
            app::StartupWarmup warmup;
            warmup.applicationReady();
            picture = app::StartupWarmup::draw(drawOn(drawn));
            app::StartupWarmup::waitForFonts();
            QVERIFY(!QFontDatabase::families().isEmpty());
            const QImage got = picture.get();
            QVERIFY(drawn.thread != std::this_thread::get_id());
            QCOMPARE(got.size(), QSize(60, 20));
            // The background where no text is, and text drawn over it.
            QCOMPARE(got.pixel(0, 0), qRgb(10, 20, 30));
            bool text = false;
            for (int y = 0; y < got.height() && !text; ++y)
                for (int x = 0; x < got.width() && !text; ++x)
                    text = got.pixel(x, y) != qRgb(10, 20, 30);
            QVERIFY(text);

            // After the end the thread takes nothing more: a drawing runs here again.
            app::StartupWarmup::finish();
            Drawn late;
            std::future<QImage> after = app::StartupWarmup::draw(drawOn(late));
            QCOMPARE(late.thread, std::this_thread::get_id());
            QCOMPARE(after.get().size(), QSize(60, 20));
        }
        // Once it is gone, the next drawing runs here as well.
        Drawn gone;
        app::StartupWarmup::draw(drawOn(gone)).get();
        QCOMPARE(gone.thread, std::this_thread::get_id());
    }

    void whatADrawingThrowsReachesTheCaller_data()
    {
        QTest::addColumn<bool>("withWarmup");
        QTest::newRow("beside the main thread") << true;
        QTest::newRow("here and now") << false;
    }
    void whatADrawingThrowsReachesTheCaller()
    {
        QFETCH(bool, withWarmup);
        std::optional<app::StartupWarmup> warmup;
        if (withWarmup)
            warmup.emplace();
        std::future<QImage> picture =
            app::StartupWarmup::draw([]() -> QImage { throw core::Error(u"resim çizilemedi"_s); });
        try {
            picture.get();
            QFAIL("the drawing's error was lost");
        } catch (const core::Error& e) {
            QCOMPARE(e.message(), u"resim çizilemedi"_s);
        }
    }
};

QTEST_MAIN(TestStartupWarmup)
#include "TestStartupWarmup.moc"
