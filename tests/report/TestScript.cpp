/*
 * Checks how report preparation runs template scripts. countingReport builds a class list whose
 * script counts printed rows and page headers, reshapes a bar and fills a memo on each row. Each
 * slot prepares that report over an in-memory data source. The slots check that handlers fire once
 * per printed row or page even when keep-together moves groups, and that objects start each row
 * from their design values. They also check that an endless loop, a memory-hungry loop or a faulty
 * script ends in a core::Error whose message names the template and the event or script line.
 */
#include "Fixtures.h"
#include "core/Error.h"
#include "report/PageBuilder.h"

#include <QElapsedTimer>
#include <QTest>

using namespace report;
using namespace report::test;

namespace {

/// Class list with a counting script: every printed row adds one, every page header too.
Report countingReport()
{
    Report r = classListReport();
    // Satir is declared as 100 and Baslik as empty; basla sets both to zero, so the summary counts
    // only what satir and baslik added afterwards.
    r.variables = {Variable{QStringLiteral("Satir"), QStringLiteral("100")}, Variable{QStringLiteral("Baslik"), {}}};
    r.script = QStringLiteral(
        "function basla() { Satir = 0; Baslik = 0; }\n"
        "function satir() { Satir = Satir + 1; }\n"
        "function baslik() { Baslik = Baslik + 1; PH.text = 'Başlık ' + Baslik; }\n"
        "function cubuk() { if (Engine.line == 1) Bar.width = Bar.designWidth / 2; }\n"
        "function cevap() { C1.text = charAt(field('Sorgu', 'Ad'), 2) + '|' + charAt('ab', 5) + '|' + Engine.count('MasterData1'); }\n");
    Page& p = r.pages[0];
    // basla is the page's start event, resetting both counters before any row or header is
    // counted.
    p.onStart = QStringLiteral("basla");
    r.findBand(QStringLiteral("PageHeader1"))->onBeforePrint = QStringLiteral("baslik");
    Band& data = *r.findBand(QStringLiteral("MasterData1"));
    data.onBeforePrint = QStringLiteral("satir");
    ReportObject bar;
    bar.kind = ObjectKind::Shape;
    bar.name = QStringLiteral("Bar");
    bar.geometry = QRectF(150, 1, 40, 4);
    bar.fill = QColor(Qt::blue);
    bar.onBeforePrint = QStringLiteral("cubuk");
    data.objects.append(bar);
    // C1 starts with empty text; its cevap handler sets the text on every row.
    data.objects.append(memo(QStringLiteral("C1"), {0, 0, 10, 6}, QString()));
    data.objects.last().onBeforePrint = QStringLiteral("cevap");
    // The summary memo sits at y 6 with height 6, so the band height is raised to 14 to hold its
    // bottom edge at 12.
    r.findBand(QStringLiteral("Summary1"))->objects.append(
        memo(QStringLiteral("Sayac"), {0, 6, 100, 6}, QStringLiteral("satır [Satir] başlık [Baslik]")));
    r.findBand(QStringLiteral("Summary1"))->height = 14;
    return r;
}

} // namespace

class TestScript : public QObject
{
    Q_OBJECT

private slots:
    void eventsRunOncePerRowEvenWhenGroupsMove()
    {
        MemoryDataSource src = classList(10, 3);
        Report r = countingReport();
        Band& data = *r.findBand(QStringLiteral("MasterData1"));
        // With 20 per row the groups no longer share a page, and the test expects exactly three
        // pages.
        data.height = 20;
        data.groups[0].header.keepTogether = true; // groups B and C move to new pages
        const PreparedReport p = prepareReport(r, {{QStringLiteral("Sorgu"), &src}});
        // The last page's summary must read 30 rows and 3 headers: a group moved to a new page
        // still fires satir once per row, and none twice.
        QCOMPARE(p.pages.size(), 3);
        QCOMPARE(p.pages[2].bandTexts(QStringLiteral("Summary1")).value(0).value(1), QStringLiteral("satır 30 başlık 3"));
        // The second page's header was printed by the second baslik call, so its text carries the
        // count 2.
        QCOMPARE(p.pages[1].bandTexts(QStringLiteral("PageHeader1")).value(0).value(0), QStringLiteral("Başlık 2"));
    }

    void objectsStartFromTheirDesignEachRow()
    {
        MemoryDataSource src = classList(2, 1);
        const PreparedReport p = prepareReport(countingReport(), {{QStringLiteral("Sorgu"), &src}});
        QList<double> widths;
        QStringList answers;
        for (const PageItem& it : p.pages[0].items) {
            if (it.objectName == QLatin1String("Bar"))
                widths.append(it.rect.width());
            if (it.objectName == QLatin1String("C1"))
                answers.append(it.text);
        }
        // Row 1 halves the design width 40 to 20; row 2 starts again from 40, and cubuk leaves it
        // alone because Engine.line is 2.
        QCOMPARE(widths, QList<double>({20.0, 40.0}));
        QCOMPARE(answers, strings({"ğ||1", "ğ||2"})); // 1-based charAt, empty past the end; lines so far
    }

    void runawayScriptIsStopped()
    {
        MemoryDataSource src = classList(2, 1);
        Report r = countingReport();
        // A later function with the same name replaces the earlier one, as the last JavaScript
        // declaration of a name wins, so every row enters an endless loop.
        r.script += QStringLiteral("function satir() { while (true) {} }\n");
        PrepareOptions options;
        // 300 ms per script call; the 5 second bound below leaves ample room for slow machines
        // while still proving the loop was cut.
        options.scriptTimeLimitMs = 300;
        QElapsedTimer timer;
        timer.start();
        try {
            prepareReport(r, {{QStringLiteral("Sorgu"), &src}}, options);
            QFAIL("no error");
        } catch (const core::Error& e) {
            QCOMPARE(e.message(), QStringLiteral("“Sınıf Listesi” şablonunun betiği zaman sınırını aştı ve durduruldu (olay: satir)."));
        }
        QVERIFY(timer.elapsed() < 5000);
        // The next prepare is unaffected.
        const PreparedReport ok = prepareReport(countingReport(), {{QStringLiteral("Sorgu"), &src}}, options);
        QCOMPARE(ok.pages.size(), 1);
    }

    // Doubling a string or pushing arrays reached gigabytes before the time limit; the memory
    // bound stops such a call long before, and names the template and the event.
    void scriptThatEatsMemoryIsStopped_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("string doubling") << "var s = 'xy'; while (true) { s = s + s; s.charAt(s.length - 1); }";
        QTest::newRow("arrays pushed") << "var a = []; while (true) a.push([1, 2, 3, 4, 5, 6, 7, 8, 'x' + a.length]);";
    }
    void scriptThatEatsMemoryIsStopped()
    {
        QFETCH(QString, body);
        MemoryDataSource src = classList(2, 1);
        Report r = countingReport();
        r.script += QStringLiteral("function satir() { %1 }\n").arg(body);
        PrepareOptions options;
        // The 60 second time limit is set high so that only the memory bound can stop the loop
        // before the 30 second check below.
        options.scriptTimeLimitMs = 60000;
        // 64 << 20 is 67,108,864 bytes, that is 64 MiB.
        options.scriptMemoryLimitBytes = qint64(64) << 20;
        QElapsedTimer timer;
        timer.start();
        try {
            prepareReport(r, {{QStringLiteral("Sorgu"), &src}}, options);
            QFAIL("no error");
        } catch (const core::Error& e) {
            QCOMPARE(e.message(), QStringLiteral("“Sınıf Listesi” şablonunun betiği bellek sınırını aştı ve durduruldu (olay: satir)."));
        }
        QVERIFY2(timer.elapsed() < 30000, "stopped by the time limit, not the memory bound");
    }

    void scriptErrors_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("message");
        QTest::newRow("syntax") << "\nfunction ( {" << "Betik hatası: rapor betiği, satır 7:";
        QTest::newRow("runtime") << "\nfunction satir() { yok.x = 1; }" << "Betik hatası: satir, satır 7:";
        // A top-level assignment of undefined replaces the function satir, so the data band's
        // event names a handler that is no longer there.
        QTest::newRow("missing handler") << "\nsatir = undefined;" << "Betik hatası: 'satir' adlı olay işleyicisi betikte yok.";
    }
    void scriptErrors()
    {
        QFETCH(QString, extra);
        QFETCH(QString, message);
        MemoryDataSource src = classList(1, 1);
        Report r = countingReport();
        r.script += extra;
        try {
            prepareReport(r, {{QStringLiteral("Sorgu"), &src}});
            QFAIL("no error");
        } catch (const core::Error& e) {
            // Only the start is compared, because the message goes on with the script engine's own
            // text.
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
    }
};

QTEST_MAIN(TestScript)
#include "TestScript.moc"
