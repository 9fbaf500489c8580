// Exam definitions from a workbook: keys one letter per cell or whole in one cell, the row and column checks,
// overwriting with the question, rows without a code, lower-case keys, rows of 1000 and more; the window's
// refusals; every workbook of the shared corpus reads or gives a message.
#include "brevana/TempBrevana.h"
#include "brevana/imports/ExamImport.h"
#include "brevana/imports/ExamImportWindow.h"
#include "core/Error.h"
#include "data/Field.h"
#include "data/ui/LookupPicker.h"
#include "office/WorkbookReader.h"
#include "office/XlsxWriter.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::MessageBox;
using testsupport::TempBrevana;

namespace {

/// Writes a one-sheet workbook; cells as (row, column, text), 0-based.
QString workbook(const QString& dir, const QList<std::tuple<int, int, QString>>& cells)
{
    // Every call writes the same file name into the folder, so a second call with the same folder
    // replaces the first workbook, as sameCodeInAnotherLessonAsksNothing relies on.
    const QString path = dir + u"/sinavlar.xlsx"_s;
    office::XlsxWriter w(path);
    w.addSheet(u"Sayfa1"_s);
    for (const auto& [r, c, text] : cells)
        w.writeText(r, c, text);
    // The writer is closed before the path is handed back, because every caller reads the file
    // straight away.
    w.close();
    return path;
}

// Spreads a key one letter per cell along a row: "ABC" at row 1 from column 2 gives (1,2,"A"),
// (1,3,"B") and (1,4,"C").
QList<std::tuple<int, int, QString>> letters(int row, int firstCol, const QString& key)
{
    QList<std::tuple<int, int, QString>> out;
    for (int i = 0; i < key.size(); ++i)
        out.append({row, firstCol + i, key.mid(i, 1)});
    return out;
}

// Only the first and last row boxes are set, so the sheet and column boxes keep their defaults:
// codes in the first column, the name in the second and the key from the third. Box rows are
// 1-based while cells are 0-based, so a box row of 2 reads cell row 1. The default lesson holds no
// exam in the fixture, and the fixed date is the one lettersInCellsMakeAnExam expects back in
// SinavTar.
brevana::ExamImportResult run(TempBrevana& t, const QString& path, int first, int last,
                              const brevana::ExamOverwriteQuestion& ask = {}, const QString& lesson = u"Fen Bilimleri"_s)
{
    const office::Workbook wb = office::readWorkbook(path);
    brevana::ExamImportBoxes boxes;
    boxes.BasSatir = first;
    boxes.BitSatir = last;
    const brevana::ExamImportPlan plan = brevana::checkExamImportBoxes(boxes, wb);
    return brevana::importExams(wb.sheet(plan.sheet), plan, lesson, t.dm.TSnvTanim, ask, QDate(2026, 12, 16));
}

QVariant examValue(TempBrevana& t, const QString& lesson, const QString& code, const char* field)
{
    return t.scalar(u"SELECT "_s + QLatin1String(field) + u" FROM SnvTanim WHERE Ders = :l AND SinavKd = :k"_s,
                    {{u"l"_s, lesson}, {u"k"_s, code}});
}

} // namespace

class TestExamImport final : public QObject
{
    Q_OBJECT

private slots:
    void lettersInCellsMakeAnExam();
    void wholeKeyInOneCellAndAGapEndsTheKey();
    void overwriteAsksAndKeepsTheOtherKeys();
    void sameCodeInAnotherLessonAsksNothing();
    void rowsWithoutCodeAreSkipped();
    void rowsFromOneThousandOn();
    void boxChecks_data();
    void boxChecks();
    void windowRefusals();
    void corpusReadsOrRefuses();
};

void TestExamImport::lettersInCellsMakeAnExam()
{
    // Box row 2 is cell row 1. The spaces around the code and the name are trimmed, and an
    // imported exam gets DY 0 and MaxPuan 100 whatever the lesson's other exams have.
    TempBrevana t;
    QTemporaryDir dir;
    const QString key = u"ABCDEABCDEABCDEABCDE"_s;
    auto cells = letters(1, 2, key);
    cells.append({1, 0, u" 12 "_s});
    cells.append({1, 1, u" Birinci Deneme "_s});
    const brevana::ExamImportResult r = run(t, workbook(dir.path(), cells), 2, 2);
    QCOMPARE(r.inserted, 1);
    QCOMPARE(examValue(t, u"Fen Bilimleri"_s, u"12"_s, "CevapA").toString(), key);
    QCOMPARE(examValue(t, u"Fen Bilimleri"_s, u"12"_s, "SinavAdi").toString(), u"Birinci Deneme"_s);
    QCOMPARE(examValue(t, u"Fen Bilimleri"_s, u"12"_s, "DY").toInt(), 0);
    QCOMPARE(examValue(t, u"Fen Bilimleri"_s, u"12"_s, "MaxPuan").toDouble(), 100.0);
    QCOMPARE(examValue(t, u"Fen Bilimleri"_s, u"12"_s, "SinavTar").toString(), u"2026-12-16"_s);
}

void TestExamImport::wholeKeyInOneCellAndAGapEndsTheKey()
{
    TempBrevana t;
    QTemporaryDir dir;
    QList<std::tuple<int, int, QString>> cells = {{0, 0, u"W1"_s}, {0, 2, u"abcde*abcd"_s}, {0, 4, u"X"_s},
                                                  {1, 0, u"W2"_s}, {1, 2, u"A"_s},          {1, 3, u"B"_s},
                                                  {1, 5, u"D"_s}};
    // Boxes 1 to 2 read cell rows 0 and 1, one exam per row.
    run(t, workbook(dir.path(), cells), 1, 2);
    // One cell: the whole key, upper-cased; column 4 is empty, so column 5's "X" is not part of it.
    QCOMPARE(examValue(t, u"Fen Bilimleri"_s, u"W1"_s, "CevapA").toString(), u"ABCDE*ABCD"_s);
    // W2 has letters in columns 2 and 3 and none in column 4, so the key stops there and the "D"
    // in column 5 is dropped, leaving "AB".
    QCOMPARE(examValue(t, u"Fen Bilimleri"_s, u"W2"_s, "CevapA").toString(), u"AB"_s);
}

void TestExamImport::overwriteAsksAndKeepsTheOtherKeys()
{
    TempBrevana t;
    QTemporaryDir dir;
    // M1 of Matematik exists with keys A, B, C, DY 4.
    const QString path = workbook(dir.path(), {{0, 0, u"M1"_s}, {0, 1, u"Yeni Ad"_s}, {0, 2, u"DCBA"_s}});
    QStringList asked;
    // The question receives the code of the clashing exam. Answering false keeps the stored row
    // untouched, so CevapA still holds the fixture's 40 "A".
    brevana::ExamImportResult r = run(t, path, 1, 1, [&](const QString& code) {
        asked << code;
        return false;
    }, u"Matematik"_s);
    QCOMPARE(asked, QStringList{u"M1"_s});
    QCOMPARE(r.keptExisting, 1);
    QCOMPARE(examValue(t, u"Matematik"_s, u"M1"_s, "CevapA").toString(), QString(40, u'A'));
    // Answering true rewrites the same row rather than adding one. The name and key A come from
    // the workbook, DY goes from 4 to 0, and keys B and C survive because the row gives only one
    // key.
    r = run(t, path, 1, 1, [](const QString&) { return true; }, u"Matematik"_s);
    QCOMPARE(r.overwritten, 1);
    QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvTanim WHERE Ders = 'Matematik' AND SinavKd = 'M1'"_s).toInt(), 1);
    QCOMPARE(examValue(t, u"Matematik"_s, u"M1"_s, "CevapA").toString(), u"DCBA"_s);
    QCOMPARE(examValue(t, u"Matematik"_s, u"M1"_s, "SinavAdi").toString(), u"Yeni Ad"_s);
    QCOMPARE(examValue(t, u"Matematik"_s, u"M1"_s, "DY").toInt(), 0);
    QCOMPARE(examValue(t, u"Matematik"_s, u"M1"_s, "CevapB").toString(), QString(40, u'B'));
    QCOMPARE(examValue(t, u"Matematik"_s, u"M1"_s, "CevapC").toString(), QString(40, u'C'));
    // The overwrite question goes only through the callback: no message box is shown during either
    // run.
    QCOMPARE(MessageBox::shown().size(), 0);
}

void TestExamImport::sameCodeInAnotherLessonAsksNothing()
{
    TempBrevana t;
    QTemporaryDir dir;
    // The exam table is filtered to Fen Bilimleri, as a window may leave it: the whole table is searched.
    t.dm.TSnvTanim.setFilter(u"Ders = 'Fen Bilimleri'"_s);
    t.dm.TSnvTanim.setFiltered(true);
    int asked = 0;
    // The lesson is the default, Fen Bilimleri, where M1 does not exist yet. Nothing is asked and
    // a second M1 row is added next to Matematik's.
    run(t, workbook(dir.path(), {{0, 0, u"M1"_s}, {0, 2, u"ABC"_s}}), 1, 1, [&](const QString&) {
        ++asked;
        return true;
    });
    QCOMPARE(asked, 0);
    QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvTanim WHERE SinavKd = 'M1'"_s).toInt(), 2);
    // And under a filter of another lesson, an existing code of this lesson is still found.
    t.dm.TSnvTanim.setFilter(u"Ders = 'Fen Bilimleri'"_s);
    // The file is rewritten with the same content and imported into Matematik while the filter
    // still shows only Fen Bilimleri. The question comes once and the answer true overwrites in
    // place, so the count stays at 2.
    run(t, workbook(dir.path(), {{0, 0, u"M1"_s}, {0, 2, u"ABC"_s}}), 1, 1, [&](const QString&) {
        ++asked;
        return true;
    }, u"Matematik"_s);
    QCOMPARE(asked, 1);
    QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvTanim WHERE SinavKd = 'M1'"_s).toInt(), 2);
}

void TestExamImport::rowsWithoutCodeAreSkipped()
{
    TempBrevana t;
    QTemporaryDir dir;
    // Cell row 1 has a code of spaces only and cell row 2 has no code cell at all. Both count as
    // empty, even though each has a key letter, and neither stores a row with an empty SinavKd.
    const brevana::ExamImportResult r = run(
        t, workbook(dir.path(), {{0, 0, u"E1"_s}, {0, 2, u"A"_s}, {1, 0, u"   "_s}, {1, 2, u"B"_s}, {2, 2, u"C"_s}}),
        1, 3);
    QCOMPARE(r.inserted, 1);
    QCOMPARE(r.skippedEmpty, 2);
    QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvTanim WHERE SinavKd = ''"_s).toInt(), 0);
}

void TestExamImport::rowsFromOneThousandOn()
{
    TempBrevana t;
    QTemporaryDir dir;
    // Box row 1200 maps to cell row 1199, which shows that row numbers of four digits are read.
    run(t, workbook(dir.path(), {{1199, 0, u"BIN"_s}, {1199, 2, u"E"_s}}), 1200, 1200);
    QCOMPARE(examValue(t, u"Fen Bilimleri"_s, u"BIN"_s, "CevapA").toString(), u"E"_s);
}

void TestExamImport::boxChecks_data()
{
    // The sheet box is text, so a non-number can be tried. Each data row breaks exactly one box of
    // an otherwise valid set for a one-sheet workbook.
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("codeColumn");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("message");
    // A first or last row of 0 gives the same message, which names only the first row.
    QTest::newRow("first row 0") << u"1"_s << 1 << 0 << 3 << u"Lütfen Trasfere Başlayacagımız Satırı Seçiniz"_s;
    QTest::newRow("last row 0") << u"1"_s << 1 << 1 << 0 << u"Lütfen Trasfere Başlayacagımız Satırı Seçiniz"_s;
    QTest::newRow("column 0") << u"1"_s << 0 << 1 << 3
                              << u"Lütfen Sütun Numaralarını Kontrol Ediniz (en küçük sütun 1)"_s;
    QTest::newRow("no such sheet") << u"2"_s << 1 << 1 << 3 << u"Lütfen Geçerli Bir Çalışma Sayfası Numarası Giriniz"_s;
    QTest::newRow("sheet not a number") << u"x"_s << 1 << 1 << 3
                                        << u"Lütfen Geçerli Bir Çalışma Sayfası Numarası Giriniz"_s;
}

void TestExamImport::boxChecks()
{
    QFETCH(QString, sheet);
    QFETCH(int, codeColumn);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // The workbook has a single sheet, so sheet "2" is out of range.
    const office::Workbook wb = office::readWorkbook(workbook(dir.path(), {{0, 0, u"E1"_s}}));
    brevana::ExamImportBoxes boxes;
    boxes.Sayfa = sheet;
    boxes.SinavNo = codeColumn;
    boxes.BasSatir = first;
    boxes.BitSatir = last;
    QString got;
    // If nothing is thrown, got stays empty and the comparison with the expected message fails.
    try {
        brevana::checkExamImportBoxes(boxes, wb);
    } catch (const core::Error& e) {
        got = e.message();
    }
    QCOMPARE(got, message);
}

void TestExamImport::windowRefusals()
{
    TempBrevana t;
    QTemporaryDir dir;
    brevana::TExcelToSnv w(t.dm);
    auto* start = w.findChild<QPushButton*>(u"RzBitBtn6"_s);
    // The start button checks the file, then the lesson, then the rows, each refusal showing one
    // message box. The first failing check decides which text is shown last.
    start->click();
    QCOMPARE(MessageBox::lastText(), u"Lütfen Dosya Seçiniz"_s);
    w.findChild<QLineEdit*>(u"Filename"_s)->setText(workbook(dir.path(), {{0, 0, u"E1"_s}, {0, 2, u"A"_s}}));
    start->click();
    QCOMPARE(MessageBox::lastText(), u"Lütfen Sınavları Oluşturacagımız Dersi Seçiniz."_s);
    // setValue returns whether the lesson was found among the picker's choices.
    QVERIFY(w.findChild<db::ui::LookupPicker*>(u"Ders"_s)->setValue(u"Fen Bilimleri"_s));
    start->click();
    QCOMPARE(MessageBox::lastText(), u"Lütfen Trasfere Başlayacagımız Satırı Seçiniz"_s);
    w.findChild<QSpinBox*>(u"BasSatir"_s)->setValue(1);
    w.findChild<QSpinBox*>(u"BitSatir"_s)->setValue(1);
    // Before the import only the fixture's M1 exists; the click adds E1 from cell row 0 and
    // accepts the dialog.
    QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvTanim"_s).toInt(), 1);
    start->click();
    QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvTanim"_s).toInt(), 2);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // A file that is no workbook: a message, nothing imported, the window stays.
    brevana::TExcelToSnv w2(t.dm);
    const QString bogus = dir.path() + u"/bozuk.xlsx"_s;
    QFile f(bogus);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("bu bir çalışma kitabı değil");
    f.close();
    w2.findChild<QLineEdit*>(u"Filename"_s)->setText(bogus);
    QVERIFY(w2.findChild<db::ui::LookupPicker*>(u"Ders"_s)->setValue(u"Fen Bilimleri"_s));
    w2.findChild<QSpinBox*>(u"BasSatir"_s)->setValue(1);
    w2.findChild<QSpinBox*>(u"BitSatir"_s)->setValue(1);
    // Clearing the shown boxes makes sure only the box from this click is counted: exactly one
    // Critical box.
    MessageBox::clearShown();
    w2.findChild<QPushButton*>(u"RzBitBtn6"_s)->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().kind, MessageBox::Kind::Critical);
    QVERIFY(w2.result() != int(QDialog::Accepted));
    QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvTanim"_s).toInt(), 2);
}

void TestExamImport::corpusReadsOrRefuses()
{
    // Rows 1 to 50 of every workbook of the corpus, codes in column 1: either rows are taken or a message.
    const QDir corpus(QStringLiteral(TEST_DATA_DIR "/workbooks"));
    // Both the older and the newer workbook formats are taken.
    const QStringList files = corpus.entryList({u"*.xls"_s, u"*.xlsx"_s}, QDir::Files);
    // This guard stops an empty or missing corpus folder from letting the loop pass without
    // checking anything.
    QVERIFY(files.size() > 10);
    for (const QString& name : files) {
        // Each file gets a fresh programme folder, so a file that stops halfway cannot affect the
        // next one.
        TempBrevana t;
        try {
            run(t, corpus.filePath(name), 1, 50, [](const QString&) { return true; });
        } catch (const core::Error& e) {
            // A refusal must carry readable text, and the file name is shown if it does not.
            QVERIFY2(!e.message().isEmpty(), qPrintable(name));
        }
        // Whether the import ends normally or throws, the exam table must not be left in edit
        // mode, and no exam with an empty code may have been stored.
        QVERIFY(!t.dm.TSnvTanim.isEditing());
        QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvTanim WHERE SinavKd = ''"_s).toInt(), 0);
    }
}

QTEST_MAIN(TestExamImport)
#include "TestExamImport.moc"
