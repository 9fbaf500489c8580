// The start-up probe: a window counts as up once its first frame has been painted, whether the programme says
// it is shown before that frame (as a zero timer after show() does) or after it.

#include "app/mainwindow/probe/StartupProbe.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <chrono>
#include <optional>

namespace {

qint64 steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// A window that notes when its own painting ended.
class PaintedWindow final : public QWidget
{
public:
    qint64 paintEnded = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::darkBlue);
        if (paintEnded == 0)
            paintEnded = steadyNow();
    }
};

} // namespace

class TestStartupProbe final : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { app::setStartupReportSink({}); }

    void theReportComesAfterTheFirstFrame_data()
    {
        QTest::addColumn<bool>("shownBeforeThePaint");
        QTest::newRow("shown from a zero timer after show(), before the frame") << true;
        QTest::newRow("shown once the frame was painted") << false;
    }

    void theReportComesAfterTheFirstFrame()
    {
        QFETCH(bool, shownBeforeThePaint);
        std::optional<app::StartupMoments> reported;
        app::setStartupReportSink([&](const app::StartupMoments& moments) { reported = moments; });
        PaintedWindow window;
        window.resize(120, 80);
        app::armStartupProbe(window);
        window.show();
        if (shownBeforeThePaint) {
            QTimer::singleShot(0, &window, [] { app::reportStartupAndQuit(); });
        } else {
            QTRY_VERIFY(window.paintEnded != 0);
            QVERIFY(!reported); // painted, but not yet said to be shown
            app::reportStartupAndQuit();
        }
        QTRY_VERIFY(reported.has_value());
        QVERIFY(window.paintEnded != 0);
        QVERIFY2(reported->painted >= window.paintEnded, "the painted moment precedes the end of the paint");
        QVERIFY(reported->shown != 0);
        if (!shownBeforeThePaint)
            QVERIFY(reported->shown >= window.paintEnded);
    }
};

QTEST_MAIN(TestStartupProbe)
#include "TestStartupProbe.moc"
