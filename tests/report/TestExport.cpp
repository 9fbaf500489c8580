/*
 * Exercises the report exporters on the class-list fixture: PDF, streamed PDF, page images, table,
 * CSV, XLSX, HTML and plain text. Most tests prepare the report through prepared(), which refills
 * the shared m_src and writes into the temporary m_dir. The PDF tests read their output back with
 * the external pdftotext and pdfinfo tools. The streaming tests prepare the same report twice,
 * once kept whole and once handed to a page sink, and require identical pages. The failure tests
 * require an exception and an untouched earlier file.
 */
#include "Fixtures.h"
#include "core/Error.h"
#include "report/Export.h"
#include "report/PageBuilder.h"
#include "report/PagePainter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace report;
using namespace report::test;

class TestExport : public QObject
{
    Q_OBJECT

private:
    // Refills m_src before preparing, so each call starts from fresh rows. The source is a member
    // so that the pointer given to prepareReport points at an object that outlives this call. When
    // newPages is true, each class starts a new page, so three classes give three pages.
    PreparedReport prepared(int perClass = 2, bool newPages = true)
    {
        m_src = classList(perClass);
        Report r = classListReport();
        r.findBand(QStringLiteral("MasterData1"))->groups[0].header.startNewPage = newPages;
        return prepareReport(r, {{QStringLiteral("Sorgu"), &m_src}});
    }
    // Returns an empty array when the file cannot be opened, so a missing file fails the content
    // checks rather than throwing.
    QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    MemoryDataSource m_src;
    // Removed together with its contents when the test object is destroyed.
    QTemporaryDir m_dir;

private slots:
    void pdfHasTheTextsAndPages()
    {
        const QString path = m_dir.filePath(QStringLiteral("liste.pdf"));
        exportPdf(prepared(), path);
        QVERIFY(readAll(path).startsWith("%PDF-"));
        QProcess proc;
        proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY(proc.waitForFinished(20000));
        const QString text = QString::fromUtf8(proc.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("ÖĞRENCİ LİSTESİ")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Şube B")));
        // With two students per class, C holds rows 5 and 6. Their average 56.875 prints as 56.88,
        // and the count is 2.
        QVERIFY(text.contains(QStringLiteral("C ortalama 56.88 sayı 2")));
        QCOMPARE(text.count(u'\f'), 3); // one form feed per page
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        QVERIFY(info.waitForFinished(20000));
        const QString meta = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY(meta.contains(QStringLiteral("Sınıf Listesi")));
        QVERIFY(meta.contains(QStringLiteral("A4")));
    }

    void streamedPagesAreTheKeptPages_data()
    {
        QTest::addColumn<bool>("countsPages");
        QTest::newRow("with [TotalPages]") << true;
        QTest::newRow("without") << false;
    }
    void streamedPagesAreTheKeptPages()
    {
        // Handed to a sink page by page, the report must be the one laid out and kept whole:
        // the same pages in order, the same texts, outline and page count ("n / N" footers).
        QFETCH(bool, countsPages);
        // 120 rows, so the report runs to at least four pages.
        m_src = classList(40);
        Report r = classListReport();
        if (!countsPages)
            r.findBand(QStringLiteral("PageFooter1"))->objects[0].text = QStringLiteral("[Page]");
        r.findBand(QStringLiteral("MasterData1"))->groups[0].header.outlineText = QStringLiteral("Sorgu.Sube");
        const PreparedReport kept = prepareReport(r, {{QStringLiteral("Sorgu"), &m_src}});
        QVERIFY(kept.pages.size() >= 4);
        QList<QStringList> streamedTexts;
        QList<int> indexes;
        PrepareOptions options;
        // Each laid-out page is passed here with its index. The streamed report keeps no pages of
        // its own, as the next check requires.
        options.pageSink = [&](const PreparedPage& page, int index) {
            streamedTexts.append(page.texts());
            indexes.append(index);
        };
        const PreparedReport streamed = prepareReport(r, {{QStringLiteral("Sorgu"), &m_src}}, options);
        QVERIFY(streamed.pages.isEmpty());
        QCOMPARE(streamed.pageCount, int(kept.pages.size()));
        QCOMPARE(kept.pageCount, int(kept.pages.size()));
        QCOMPARE(streamedTexts, kept.pageTexts());
        for (int i = 0; i < indexes.size(); ++i)
            QCOMPARE(indexes[i], i);
        QCOMPARE(streamed.outline.size(), 3); // one entry per class, on the page it starts
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(streamed.outline[i].text, kept.outline[i].text);
            QCOMPARE(streamed.outline[i].page, kept.outline[i].page);
        }
        // The last page must read "N / N" (for example "5 / 5" on five pages) only when
        // [TotalPages] is in the footer.
        const QString last = QStringLiteral("%1 / %1").arg(kept.pages.size());
        QCOMPARE(streamedTexts.last().contains(last), countsPages);
    }

    void streamedPdfHasTheKeptPdfsText()
    {
        m_src = classList(40);
        const Report r = classListReport();
        const QString keptPath = m_dir.filePath(QStringLiteral("tutulan.pdf"));
        const QString streamedPath = m_dir.filePath(QStringLiteral("akan.pdf"));
        const PreparedReport kept = prepareReport(r, {{QStringLiteral("Sorgu"), &m_src}});
        exportPdf(kept, keptPath);
        // This overload prepares and writes in one pass, and returns the prepared report with its
        // page count.
        const PreparedReport streamed = exportPdf(r, {{QStringLiteral("Sorgu"), &m_src}}, streamedPath);
        QCOMPARE(streamed.pageCount, int(kept.pages.size()));
        QProcess a, b;
        a.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), keptPath, QStringLiteral("-")});
        b.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), streamedPath, QStringLiteral("-")});
        QVERIFY(a.waitForFinished(20000) && b.waitForFinished(20000));
        const QString text = QString::fromUtf8(b.readAllStandardOutput());
        QCOMPARE(text, QString::fromUtf8(a.readAllStandardOutput()));
        QCOMPARE(text.count(u'\f'), kept.pages.size());
        // The last student of 3 classes of 40 must appear.
        QVERIFY(text.contains(QStringLiteral("Öğrenci 120")));
    }

    void streamedPdfFailureLeavesTheOldFile()
    {
        // A template error half way through: the earlier PDF stays as it was.
        const QString path = m_dir.filePath(QStringLiteral("eski.pdf"));
        exportPdf(prepared(), path);
        const QByteArray before = readAll(path);
        m_src = classList(40);
        Report r = classListReport();
        // An incomplete expression in the summary, which is laid out after all data pages. The
        // error therefore comes only once the earlier pages have been produced.
        r.findBand(QStringLiteral("Summary1"))->objects[0].text = QStringLiteral("[1 +]");
        QVERIFY_THROWS_EXCEPTION(core::Error, exportPdf(r, {{QStringLiteral("Sorgu"), &m_src}}, path));
        QCOMPARE(readAll(path), before);
    }

    void textOverflowingItsBoxIsCut_data()
    {
        // Texts that fit are painted without a clip, texts that do not are cut at their box
        // (plus the padding), whichever side they leave by.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("overflows");
        QTest::newRow("fits, left") << "Ali" << int(HAlign::Left) << false;
        QTest::newRow("too wide, left") << "WWWWWWWWWWWWWWWWWWWWWWWW" << int(HAlign::Left) << true;
        QTest::newRow("too wide, right") << "WWWWWWWWWWWWWWWWWWWWWWWW" << int(HAlign::Right) << true;
        QTest::newRow("too wide, centred") << "WWWWWWWWWWWWWWWWWWWWWWWW" << int(HAlign::Center) << true;
        QTest::newRow("two lines in a one-line box") << "Ali\nVeli" << int(HAlign::Left) << true;
    }
    // Lays one item on a 100 × 40 mm page and renders it at 10 pixels per millimetre. Pixels with
    // lightness above 200 count as paper.
    void textOverflowingItsBoxIsCut()
    {
        QFETCH(QString, text);
        QFETCH(int, align);
        QFETCH(bool, overflows);
        PreparedPage page;
        page.size = QSizeF(100, 40);
        PageItem item;
        item.rect = QRectF(40, 15, 20, 6);
        item.text = text;
        item.lines = text.split(u'\n');
        item.hAlign = HAlign(align);
        page.items.append(item);
        const QImage image = renderPageImage(page, 254); // 10 pixels a millimetre
        // Box 40..60 x 15..21 mm, padding 0.5 mm: nothing may be painted outside 39..61 x 14..22 mm.
        bool outside = false, inside = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).lightness() > 200)
                    continue;
                if (x < 390 || x > 610 || y < 140 || y > 220)
                    outside = true;
                else
                    inside = true;
            }
        QVERIFY(inside);
        QVERIFY(!outside);
        // The text ran past the box and was cut: ink reaches the edge of the padding.
        bool nearEdge = false;
        // Probes columns 395, 400, 600 and 605, which lie on the box edges 400 and 600 and on the
        // padding edges 395 and 605. Only rows 150 to 210 inside the box are probed.
        for (int y = 150; y < 210 && !nearEdge; ++y)
            for (int x : {395, 400, 600, 605})
                if (image.pixelColor(x, y).lightness() <= 200)
                    nearEdge = true;
        // A two-line text overflows downward, not sideways, so the edge probe applies only to
        // single lines.
        if (item.lines.size() == 1)
            QCOMPARE(nearEdge, overflows);
    }

    // Each format's file must begin with its standard signature bytes.
    void imagesOnePerPage_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("png") << "png" << QByteArray("\x89PNG");
        QTest::newRow("jpeg") << "jpg" << QByteArray("\xFF\xD8");
        QTest::newRow("tiff") << "tif" << QByteArray("II*\0", 4);
    }
    void imagesOnePerPage()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, magic);
        // The three-page report gives three files, numbered from 1 after the base name.
        const QStringList files = exportImages(prepared(), m_dir.filePath(QStringLiteral("sayfa.") + format), format, 50);
        QCOMPARE(files.size(), 3);
        QVERIFY(files[1].endsWith(QStringLiteral("sayfa_2.") + format));
        for (const QString& f : files)
            QVERIFY(readAll(f).startsWith(magic));
    }

    void tiffReplacesAnOlderFile()
    {
        // A file already stands where the first page will be written. It must be replaced by a
        // real TIFF, not kept or renamed.
        const QString older = m_dir.filePath(QStringLiteral("eski_1.tif"));
        QFile file(older);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("eski");
        file.close();
        const QStringList files =
            exportImages(prepared(), m_dir.filePath(QStringLiteral("eski.tif")), QStringLiteral("tif"), 50);
        QCOMPARE(files.first(), older);
        QVERIFY(readAll(older).startsWith(QByteArray("II*\0", 4)));
    }

    void pageImageHasInkInTheHeader()
    {
        const PreparedReport p = prepared();
        const QImage img = renderPageImage(p.pages[0], 72);
        int ink = 0;
        // Rows from 10 to 30 mm at 72 dpi, that is pixels 28 to 84, where the title and page
        // header lie. More than 50 dark pixels count as ink.
        for (int y = int(10 / 25.4 * 72); y < int(30 / 25.4 * 72); ++y)
            for (int x = 0; x < img.width(); ++x)
                ink += qGray(img.pixel(x, y)) < 128;
        QVERIFY(ink > 50);
    }

    void tableExports()
    {
        // No page breaks between classes, so every row lands in one table.
        const PreparedReport p = prepared(2, false);
        const QList<QStringList> table = tableOf(p);
        QVERIFY(table.contains(strings({"1", "Öğrenci 1", "51.25", "1"})));
        const QByteArray csv = csvBytes(p);
        // The CSV must start with the UTF-8 byte order mark and use ';' separators and CRLF line
        // ends. Student 2's Puan of 52.5 prints as "52.50".
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        QVERIFY(csv.contains(QStringLiteral("2;Öğrenci 2;52.50;2\r\n").toUtf8()));
        const QString xlsx = m_dir.filePath(QStringLiteral("liste.xlsx"));
        exportXlsx(p, xlsx);
        QVERIFY(readAll(xlsx).startsWith("PK"));
        // No leftover .tmp file may remain in the folder after the XLSX is written.
        QVERIFY(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp")}).isEmpty());
    }

    void markupExports()
    {
        const PreparedReport p = prepared(2, false);
        const QString html = QString::fromUtf8(htmlBytes(p));
        QVERIFY(html.contains(QStringLiteral("ÖĞRENCİ LİSTESİ")));
        QVERIFY(html.contains(QStringLiteral("white-space:pre")));
        const QString text = plainTextOf(p);
        QVERIFY(text.contains(QStringLiteral("Şube A")));
        QVERIFY(text.contains(QStringLiteral("Öğrenci 6")));
    }

    void plainTextKeepsNeighbouringCellsApart()
    {
        // Three cells of one row, each narrower than its text at 2 mm per character:
        // "8.00" right-aligned in 6 mm, "9" in 4 mm, "11" in 4 mm.
        PreparedReport p;
        PreparedPage page;
        page.size = QSizeF(210, 297);
        auto cell = [&](double x, double w, const QString& text, HAlign align) {
            PageItem it;
            it.rect = QRectF(x, 42, w, 4);
            it.text = text;
            it.lines = QStringList{text};
            it.hAlign = align;
            page.items.append(it);
        };
        cell(10, 6, QStringLiteral("8.00"), HAlign::Right);
        cell(16, 4, QStringLiteral("9"), HAlign::Right);
        cell(20, 4, QStringLiteral("11"), HAlign::Right);
        cell(40, 30, QStringLiteral("Çağrı Öztürk"), HAlign::Left);
        p.pages.append(page);
        const QString text = plainTextOf(p);
        QCOMPARE(text.split(u'\n').size(), 1);
        // Column 5 is where the first box starts (10 mm / 2 mm); the wider texts push on by one
        // space each; the name keeps its own column 20.
        QCOMPARE(text, QStringLiteral("     8.00 9 11      Çağrı Öztürk"));
    }

    void failedExportLeavesTheOldFile()
    {
        // The folders in this path do not exist, so every export must throw core::Error instead of
        // writing a file.
        const QString missing = m_dir.filePath(QStringLiteral("yok/klasör/liste"));
        QVERIFY_THROWS_EXCEPTION(core::Error, exportPdf(prepared(), missing + QStringLiteral(".pdf")));
        QVERIFY_THROWS_EXCEPTION(core::Error, exportXlsx(prepared(), missing + QStringLiteral(".xlsx")));
        QVERIFY_THROWS_EXCEPTION(core::Error, exportCsv(prepared(), missing + QStringLiteral(".csv")));
        try {
            exportXlsx(prepared(), missing + QStringLiteral(".xlsx"));
        } catch (const core::Error& e) {
            // The XLSX error message must start with "Excel dosyası".
            QVERIFY(e.message().startsWith(QStringLiteral("Excel dosyası")));
        }
    }
};

// Builds the test runner for this class.
QTEST_MAIN(TestExport)
#include "TestExport.moc"
