/*
 * Tests the student import shared by the programmes against a module that holds only the Togrenci
 * table in a temporary folder. The Students fixture opens that module, seeds rows with raw SQL,
 * counts and reads rows straight from the database, and writes xlsx workbooks with the project's
 * writer. fill() types into the boxes of StudentImportWindow by object name. Tests go either
 * through the window (transfer, preview, browse) or straight through checkImportBoxes and
 * importStudents. They read the texts MessageBox records in test mode and queue its answers.
 */
#include "app/import/StudentImport.h"
#include "app/import/StudentImportWindow.h"
#include "app/import/WorkbookPreview.h"
#include "core/Error.h"
#include "data/CommonTables.h"
#include "data/DataModule.h"
#include "data/Field.h"
#include "data/Query.h"
#include "data/Table.h"
#include "office/Workbook.h"
#include "office/WorkbookReader.h"
#include "office/XlsxWriter.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "support/widgets/ModalDriver.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::MessageBox;

namespace {

struct Students
{
    // The window is shared by the programmes: a module with just the students table will do.
    struct Module
    {
        db::DataModule base{u"test.sqlite"_s};
        db::Table& Togrenci = base.addTable(u"Togrenci"_s, db::tables::ogrenci(), u"IDXRef"_s);
        db::Database& database() { return base.database(); }
        // The conversion lets this struct stand where a db::DataModule& is expected, as the window
        // constructors take it.
        operator db::DataModule&() { return base; }
    };

    QTemporaryDir dir;
    Module dm;

    Students()
    {
        // Test mode records message texts and hands back queued answers; clearing makes each
        // test's count of shown messages start at zero.
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        // open returns a list of failures, and a non-empty one ends the run, because every test
        // needs the table.
        if (!dm.base.open(dir.path(), {u"Togrenci"_s}, db::DataModule::OpenDiscipline::StopAtFirstFailure)
                 .empty())
            qFatal("data module did not open");
    }

    void add(int no, const QString& ad, const QString& tc = {}, const QByteArray& photo = {})
    {
        // Every seeded row gets the surname Eski, class 1 and branch X; an empty photo is bound as
        // a null QVariant, not an empty blob.
        dm.database().execSql(
            u"INSERT INTO Ogrenci (OgrNo, Ad, Soyad, Sinif, Sube, TCkimlik, RESIMJPG)"
            u" VALUES (:n, :a, 'Eski', '1', 'X', :t, :p)"_s,
            {{u"n"_s, no}, {u"a"_s, ad}, {u"t"_s, tc}, {u"p"_s, photo.isEmpty() ? QVariant() : photo}});
        // The shared cursor is refreshed so that tests reading recordCount see the new row.
        dm.Togrenci.refresh();
    }

    QVariant value(int no, const QString& field)
    {
        db::Query q(dm.database());
        q.setSql(u"SELECT "_s + field + u" FROM Ogrenci WHERE OgrNo = :n"_s);
        q.setParam(u"n"_s, no);
        q.open();
        return q.recordCount() ? q.valueAt(0, 0) : QVariant(u"<none>"_s);
    }

    int count()
    {
        db::Query q(dm.database());
        q.setSql(u"SELECT count(*) FROM Ogrenci"_s);
        q.open();
        return q.valueAt(0, 0).toInt();
    }

    /// A workbook with headings in row 1 and one student per row below, written by the
    /// project's own writer: number, first name, surname, class, branch in columns A to E.
    QString workbook(const QString& name, const QList<QStringList>& rows, bool numbersAsNumbers = true)
    {
        const QString path = dir.filePath(name);
        office::XlsxWriter w(path);
        w.addSheet(u"Liste"_s);
        const QStringList heads{u"No"_s, u"Adı"_s, u"Soyadı"_s, u"Sınıf"_s, u"Şube"_s};
        for (int c = 0; c < heads.size(); ++c)
            w.writeText(0, c, heads[c]);
        // Data row r goes to sheet row r+1, under the headings. A cell that parses as a number is
        // written as a number, unless numbersAsNumbers is false.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                bool isNumber = false;
                const double n = rows[r][c].toDouble(&isNumber);
                if (numbersAsNumbers && isNumber)
                    w.writeNumber(r + 1, c, n);
                else
                    w.writeText(r + 1, c, rows[r][c]);
            }
        // The second sheet makes the workbook two sheets long, so sheet 3 in
        // refusedBoxesTouchNothing lies past its end.
        w.addSheet(u"İkinci"_s);
        w.writeNumber(0, 0, 5000);
        w.writeText(0, 1, u"Öteki"_s);
        w.close();
        return path;
    }
};

// Box values are one-based: sheet 1, and columns 1 to 5 for A to E. First and last are sheet row
// numbers, so a first row of 2 skips the heading row.
app::StudentImportBoxes columnsAtoE(const QString& first, const QString& last, const QString& sheet = u"1"_s)
{
    app::StudentImportBoxes b;
    b.Sayfa = sheet;
    b.BasSatir = first;
    b.SonSatir = last;
    b.OgrNo = u"1"_s;
    b.OgrAd = u"2"_s;
    b.OgrSoyad = u"3"_s;
    b.Sinif = u"4"_s;
    b.Sube = u"5"_s;
    return b;
}

void fill(app::StudentImportWindow& w, const QString& file, const app::StudentImportBoxes& b)
{
    w.findChild<QLineEdit*>(u"Filename"_s)->setText(file);
    const std::pair<const char*, QString> boxes[] = {
        {"Sayfa", b.Sayfa}, {"BasSatir", b.BasSatir}, {"SonSatir", b.SonSatir}, {"OgrNo", b.OgrNo},
        {"OgrAd", b.OgrAd}, {"OgrSoyad", b.OgrSoyad}, {"Sinif", b.Sinif},       {"Sube", b.Sube}};
    // Boxes are found by object name, so the names listed above must match the window's boxes.
    for (const auto& [name, text] : boxes)
        w.findChild<QLineEdit*>(QLatin1String(name))->setText(text);
}

} // namespace

class TestStudentImport final : public QObject
{
    Q_OBJECT

private slots:
    void thirtyStudentsBelowHeadings();
    void existingNumberAskedOverWholeTable();
    void refusedBoxesTouchNothing_data();
    void refusedBoxesTouchNothing();
    void firstRowAfterLastImportsNothingAndCloses();
    void xlsFixtureTexts();
    void xlsSecondSheet();
    void invalidNumberStopsAtItsRow();
    void stopPastManyRowsKeepsEveryRowBefore_data();
    void stopPastManyRowsKeepsEveryRowBefore();
    void parseStudentNumber_data();
    void parseStudentNumber();
    void brokenWorkbookImportsNothing_data();
    void brokenWorkbookImportsNothing();
    void noFileNamed();
    void previewShowsSheetRowsUnderTheirNumbers();
    void previewShowsNumbersAsFormattedButImportTakesTheValue();
    void textsAreCutEachToItsOwnField();
    void withoutAQuestionAnExistingStudentIsKept();
    void openedModallyAndClosedByTransfer();
};

void TestStudentImport::thirtyStudentsBelowHeadings()
{
    Students s;
    QList<QStringList> rows;
    for (int i = 1; i <= 30; ++i)
        rows << QStringList{QString::number(100 + i), u"Ad%1"_s.arg(i), u"Soyad%1"_s.arg(i), u"8"_s, u"A"_s};
    rows << QStringList{QString(), u"Numarasız"_s, u"Satır"_s}; // empty number: skipped silently
    const QString path = s.workbook(u"liste.xlsx"_s, rows, /*numbersAsNumbers=*/true);

    app::StudentImportWindow w(s.dm);
    // Thirty numbered rows sit in sheet rows 2 to 31, and the unnumbered row is row 32. Rows 33 to
    // 40 are empty and bring no message.
    fill(w, path, columnsAtoE(u"2"_s, u"40"_s)); // last row beyond the data does no harm
    w.transfer();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(MessageBox::shown().size(), 0);
    QCOMPARE(s.count(), 30);
    QCOMPARE(s.value(101, u"Ad"_s).toString(), u"Ad1"_s);
    QCOMPARE(s.value(130, u"Soyad"_s).toString(), u"Soyad30"_s);
    QCOMPARE(s.value(130, u"Sinif"_s).toString(), u"8"_s);
    QCOMPARE(s.value(101, u"Sube"_s).toString(), u"A"_s);
    QCOMPARE(s.dm.Togrenci.recordCount(), 30); // the shared cursor sees them
}

void TestStudentImport::existingNumberAskedOverWholeTable()
{
    Students s;
    s.add(101, u"Eski1"_s, u"11111111111"_s, QByteArray("foto"));
    s.add(102, u"Eski2"_s);
    // Another window keeps a filter that hides both students: they are still found.
    s.dm.Togrenci.setFilter(u"Sinif ='7'"_s);
    s.dm.Togrenci.setFiltered(true);
    QCOMPARE(s.dm.Togrenci.recordCount(), 0);

    // Numbers stored as text this time: "101" imports as 101 all the same.
    const QString path = s.workbook(u"liste.xlsx"_s,
                                    {{u"101"_s, u"Yeni"_s, u"Ad"_s, u"8"_s, u"B"_s},
                                     {u"102"_s, u"Yok"_s, u"Say"_s, u"8"_s, u"B"_s},
                                     {u"103"_s, u"Üçüncü"_s, u"Öğrenci"_s, u"8"_s, u"C"_s}},
                                    /*numbersAsNumbers=*/false);
    // Answers are used in order: Yes for the first question (number 101), No for the second
    // (number 102).
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    const office::Workbook wb = office::readWorkbook(path);
    // The callback is asked once for each number already stored; true overwrites the row and false
    // keeps it.
    const app::StudentImportResult result =
        app::importStudents(wb.sheet(0), app::checkImportBoxes(columnsAtoE(u"2"_s, u"4"_s), wb),
                            s.dm.Togrenci, [](const QString& text) {
                                return MessageBox::question(nullptr, app::existingStudentQuestion(text)) ==
                                       MessageBox::Answer::Yes;
                            });
    QCOMPARE(result.overwritten, 1);
    QCOMPARE(result.keptExisting, 1);
    QCOMPARE(result.inserted, 1);
    QCOMPARE(MessageBox::shown().size(), 2);
    // The two lines of the question are joined by a carriage return.
    QCOMPARE(MessageBox::shown()[0].text,
             u"101 Nolu Öğrenci Zaten Mevcut\rBu Kaydı Degiştirmek İstiyormusunuz ?"_s);
    QCOMPARE(MessageBox::shown()[1].text.left(3), u"102"_s);

    // Yes: the four texts change, photo and identity number stay.
    QCOMPARE(s.value(101, u"Ad"_s).toString(), u"Yeni"_s);
    QCOMPARE(s.value(101, u"Sube"_s).toString(), u"B"_s);
    QCOMPARE(s.value(101, u"TCkimlik"_s).toString(), u"11111111111"_s);
    QCOMPARE(s.value(101, u"RESIMJPG"_s).toByteArray(), QByteArray("foto"));
    // No: left as it was.
    QCOMPARE(s.value(102, u"Ad"_s).toString(), u"Eski2"_s);
    QCOMPARE(s.value(103, u"Soyad"_s).toString(), u"Öğrenci"_s);
    QCOMPARE(s.count(), 3);
    QCOMPARE(s.dm.Togrenci.filter(), u"Sinif ='7'"_s); // the filter is not lifted
}

void TestStudentImport::refusedBoxesTouchNothing_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("message");
    const QString sheetMsg = u"Lütfen Geçerli Bir Çalışma Sayfası Numarası Giriniz"_s;
    const QString cellMsg = u"Lütfen Satır ve Sütun Numaralarını Kontrol Ediniz"_s;
    // Each row breaks one box: the sheet box has its own message, and every other box gets the
    // row-and-column message.
    QTest::newRow("sheet 0") << u"0"_s << u"2"_s << u"1"_s << sheetMsg;
    QTest::newRow("sheet beyond the workbook") << u"3"_s << u"2"_s << u"1"_s << sheetMsg;
    QTest::newRow("sheet not a number") << u"bir"_s << u"2"_s << u"1"_s << sheetMsg;
    QTest::newRow("first row left at 0") << u"1"_s << u"0"_s << u"1"_s << cellMsg;
    QTest::newRow("column left at 0") << u"1"_s << u"2"_s << u"0"_s << cellMsg;
    QTest::newRow("column not a number") << u"1"_s << u"2"_s << u"A"_s << cellMsg;
    QTest::newRow("hex is no number") << u"1"_s << u"$2"_s << u"1"_s << cellMsg;
    // 16385 is one past the 16384 columns an xlsx sheet can hold.
    QTest::newRow("column beyond a sheet") << u"1"_s << u"2"_s << u"16385"_s << cellMsg;
}

void TestStudentImport::refusedBoxesTouchNothing()
{
    QFETCH(QString, sheet);
    QFETCH(QString, first);
    QFETCH(QString, column);
    QFETCH(QString, message);
    Students s;
    const QString path = s.workbook(u"liste.xlsx"_s, {{u"101"_s, u"Ali"_s, u"Kaya"_s, u"8"_s, u"A"_s}});
    // The last row is 5, and only OgrNo takes the broken column value, so the column cases touch
    // that one box.
    app::StudentImportBoxes b = columnsAtoE(first, u"5"_s, sheet);
    b.OgrNo = column;
    app::StudentImportWindow w(s.dm);
    fill(w, path, b);
    w.transfer();
    // Exactly one message, no rows written and the dialog not accepted.
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::lastText(), message);
    QCOMPARE(s.count(), 0);
    QVERIFY(w.result() != int(QDialog::Accepted));
}

void TestStudentImport::firstRowAfterLastImportsNothingAndCloses()
{
    Students s;
    const QString path = s.workbook(u"liste.xlsx"_s, {{u"101"_s, u"Ali"_s, u"Kaya"_s, u"8"_s, u"A"_s}});
    app::StudentImportWindow w(s.dm);
    // A first row of 3 after a last row of 2 is an empty range: the window accepts and closes,
    // writing nothing and asking nothing.
    fill(w, path, columnsAtoE(u"3"_s, u"2"_s));
    w.transfer();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(s.count(), 0);
    QCOMPARE(MessageBox::shown().size(), 0);
}

void TestStudentImport::xlsFixtureTexts()
{
    Students s;
    app::StudentImportWindow w(s.dm);
    fill(w, QStringLiteral(TEST_DATA_DIR "/import/students.xls"), columnsAtoE(u"2"_s, u"10"_s));
    w.transfer();
    QCOMPARE(MessageBox::shown().size(), 0);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(s.count(), 4); // the row without a number is skipped
    QCOMPARE(s.value(101, u"Soyad"_s).toString(), u"Işık"_s);
    QCOMPARE(s.value(101, u"Sinif"_s).toString(), u"8"_s);  // a number cell gives its shown text
    QCOMPARE(s.value(102, u"Ad"_s).toString(), u"Çağrı"_s); // number stored as text
    QCOMPARE(s.value(103, u"Ad"_s).toString(), u"İsmail Hakkı Abdurra"_s); // cut to 20
    QCOMPARE(s.value(104, u"Sube"_s).toString(), u"Ç"_s);
}

void TestStudentImport::xlsSecondSheet()
{
    Students s;
    app::StudentImportWindow w(s.dm);
    // Sheet 2, row 1 only: the row comes from the chosen sheet, not from the first.
    fill(w, QStringLiteral(TEST_DATA_DIR "/import/students.xls"), columnsAtoE(u"1"_s, u"1"_s, u"2"_s));
    w.transfer();
    QCOMPARE(s.count(), 1);
    QCOMPARE(s.value(999, u"Ad"_s).toString(), u"İkinci"_s);
}

void TestStudentImport::invalidNumberStopsAtItsRow()
{
    Students s;
    app::StudentImportWindow w(s.dm);
    // Sheet rows 1 to 3 are read. Row 1 imports, row 2 holds '20x1' and stops the transfer, so
    // number 203 is never written.
    fill(w, QStringLiteral(TEST_DATA_DIR "/import/bad_number.xls"), columnsAtoE(u"1"_s, u"3"_s));
    w.transfer();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::lastText(), u"2. Satırdaki '20x1' Geçerli Bir Öğrenci Numarası Değil"_s);
    QVERIFY(w.result() != int(QDialog::Accepted));
    // The row before stays, the bad row leaves nothing, the transfer went no further.
    QCOMPARE(s.count(), 1);
    QCOMPARE(s.value(201, u"Ad"_s).toString(), u"Ali"_s);
    QCOMPARE(s.value(203, u"Ad"_s).toString(), u"<none>"_s);
}

void TestStudentImport::stopPastManyRowsKeepsEveryRowBefore_data()
{
    // Stops on both sides of a batch the import commits at once, and at the very first row.
    QTest::addColumn<int>("badRow");
    // Row 0 fails at once; the other values fall before, on and after row 500, and further on at
    // 1000 and 1234.
    for (int bad : {0, 1, 499, 500, 501, 1000, 1234})
        QTest::newRow(qPrintable(QString::number(bad))) << bad;
}

void TestStudentImport::stopPastManyRowsKeepsEveryRowBefore()
{
    QFETCH(int, badRow);
    Students s;
    office::Workbook wb;
    office::Sheet& sheet = wb.addSheet(u"Liste"_s);
    for (int r = 0; r < 1300; ++r) {
        // Column 0 holds 10000+r and column 1 a name; the bad row puts an x before its index, so
        // its number is refused.
        sheet.setCell(r, 0, office::Cell::fromText(r == badRow ? u"x%1"_s.arg(r) : QString::number(10000 + r)));
        sheet.setCell(r, 1, office::Cell::fromText(u"Ad%1"_s.arg(r)));
    }
    // Only the last row and three columns are set. The count of badRow below shows that the import
    // starts at row 0 and reads the number from column 0.
    app::StudentImportPlan plan;
    plan.lastRow = 1299;
    plan.colAd = 1;
    plan.colSoyad = plan.colSinif = plan.colSube = 2;
    // An empty callback stands for no question; the bad number comes back as a core::Error.
    QVERIFY_THROWS_EXCEPTION(core::Error, app::importStudents(sheet, plan, s.dm.Togrenci, {}));
    // Every row before the bad one is kept: with badRow 500 the count is 500, rows 0 to 499.
    QCOMPARE(s.count(), badRow);
    if (badRow > 0)
        QCOMPARE(s.value(10000 + badRow - 1, u"Ad"_s).toString(), u"Ad%1"_s.arg(badRow - 1));
    QCOMPARE(s.value(10000 + badRow + 1, u"Ad"_s).toString(), u"<none>"_s);
    QCOMPARE(s.dm.Togrenci.recordCount(), badRow); // the shared cursor re-read them
    // The database is left without an open transaction: a later write stands on its own.
    s.add(1, u"Sonra"_s);
    QCOMPARE(s.count(), badRow + 1);
}

void TestStudentImport::parseStudentNumber_data()
{
    QTest::addColumn<QString>("text");
    // Blanks around the digits and a leading plus are accepted. 2147483647 is the largest 32-bit
    // int, and 2147483648 is refused as too large.
    QTest::addColumn<int>("number"); // -1: refused
    QTest::newRow("digits") << u"12"_s << 12;
    QTest::newRow("blanks around") << u" 12 "_s << 12;
    QTest::newRow("sign") << u"+7"_s << 7;
    QTest::newRow("decimal comma") << u"12,5"_s << -1;
    QTest::newRow("hex") << u"$1A"_s << -1;
    QTest::newRow("beyond 32 bits") << u"2147483648"_s << -1;
    QTest::newRow("largest") << u"2147483647"_s << 2147483647;
    QTest::newRow("letters") << u"12a"_s << -1;
}

void TestStudentImport::parseStudentNumber()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    const std::optional<qint32> n = app::parseStudentNumber(text);
    if (number < 0)
        QVERIFY(!n);
    else
        QCOMPARE(n.value_or(-1), number);
}

void TestStudentImport::brokenWorkbookImportsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("truncated xlsx") << u"truncated"_s;
    QTest::newRow("text renamed to xls") << u"text"_s;
    QTest::newRow("empty file") << u"empty"_s;
    QTest::newRow("missing file") << u"missing"_s;
    // The mini FAT's chain names a sector past the file's last: the window crashed on it.
    QTest::newRow("compound file chain past its end") << u"chain"_s;
}

void TestStudentImport::brokenWorkbookImportsNothing()
{
    QFETCH(QString, kind);
    Students s;
    const QString good = s.workbook(u"iyi.xlsx"_s, {{u"101"_s, u"Ali"_s, u"Kaya"_s, u"8"_s, u"A"_s}});
    const QString path = s.dir.filePath(u"bozuk.xls"_s);
    QByteArray bytes;
    // Each kind writes bozuk.xls differently: half of a good xlsx, a text file under an xls name,
    // an empty file, the saved damaged compound file, or no file at all.
    if (kind == u"truncated"_s) {
        QFile f(good);
        QVERIFY(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
        bytes.truncate(bytes.size() / 2);
    } else if (kind == u"text"_s) {
        bytes = "No;Ad;Soyad\r\n101;Ali;Kaya\r\n";
    } else if (kind == u"chain"_s) {
        QFile f(QStringLiteral(SOURCE_DIR "/tests/fuzz/regressions/workbook/mini-fat-chain-past-the-end.xls"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    if (kind != u"missing"_s) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    app::StudentImportWindow w(s.dm);
    fill(w, path, columnsAtoE(u"2"_s, u"2"_s));
    // preview is called twice: the second call must not repeat the message, and the grid stays
    // empty.
    w.preview();
    QCOMPARE(MessageBox::shown().size(), 1); // the preview says so, once
    if (kind == u"chain"_s) // the workbook's own refusal, which names the damage
        QVERIFY2(MessageBox::lastText().contains(u"bozuk ya da eksik"_s), qPrintable(MessageBox::lastText()));
    w.preview();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(w.grid()->textAt(1, 1).isEmpty());
    // The transfer then shows its own critical message and writes nothing.
    w.transfer();
    QCOMPARE(MessageBox::shown().size(), 2);
    QCOMPARE(MessageBox::shown()[1].kind, MessageBox::Kind::Critical);
    QVERIFY(!MessageBox::lastText().isEmpty());
    QCOMPARE(s.count(), 0);
    QVERIFY(w.result() != int(QDialog::Accepted));
}

void TestStudentImport::noFileNamed()
{
    Students s;
    app::StudentImportWindow w(s.dm);
    // With no file named, the transfer stops at the file message.
    w.transfer();
    QCOMPARE(MessageBox::lastText(), u"Lütfen Dosya Seçiniz"_s);
    QVERIFY(w.result() != int(QDialog::Accepted));
}

void TestStudentImport::previewShowsSheetRowsUnderTheirNumbers()
{
    Students s;
    app::StudentImportWindow w(s.dm);
    // The next file dialog answer is queued, so browse takes that name and fills the preview
    // without showing a dialog.
    platform::FileDialog::setNextFileName(QStringLiteral(TEST_DATA_DIR "/import/students.xls"));
    w.browse();
    QCOMPARE(MessageBox::shown().size(), 0);
    app::WorkbookPreview* grid = w.grid();
    // The preview is 999 rows by 31 columns with one-based headers. textAt takes sheet row and
    // column numbers, so (1, 1) is cell A1.
    QCOMPARE(grid->rowCount(), 999);
    QCOMPARE(grid->columnCount(), 31);
    QCOMPARE(grid->verticalHeaderItem(0)->text(), u"1"_s);
    QCOMPARE(grid->horizontalHeaderItem(30)->text(), u"31"_s);
    QCOMPARE(grid->textAt(1, 1), u"No"_s);
    QCOMPARE(grid->textAt(2, 1), u"101"_s);
    QCOMPARE(grid->textAt(2, 3), u"Işık"_s);
    QCOMPARE(grid->textAt(4, 1), u"103"_s);
    QVERIFY(grid->textAt(5, 1).isEmpty());
}

void TestStudentImport::previewShowsNumbersAsFormattedButImportTakesTheValue()
{
    // One student row whose cells carry number formats: the preview shows what the spreadsheet
    // shows, the transfer takes the number itself ("101,00" would be no student number).
    const auto formatted = [](double value, const QString& code) {
        office::Cell c = office::Cell::fromNumber(value);
        c.numberFormat = code;
        return c;
    };
    office::Workbook wb;
    office::Sheet& sheet = wb.addSheet(u"Liste"_s);
    // Index 1 is sheet row 2, so a first and last row of 2 in the import below pick it up.
    sheet.setCell(1, 0, formatted(101, u"0.00"_s));
    sheet.setCell(1, 1, office::Cell::fromText(u"Ali"_s));
    sheet.setCell(1, 2, office::Cell::fromText(u"Kaya"_s));
    sheet.setCell(1, 3, formatted(8, u"0\". sınıf\""_s));
    sheet.setCell(1, 4, office::Cell::fromText(u"A"_s));
    sheet.setCell(1, 5, formatted(1234.5, u"#,##0.00"_s));
    sheet.setCell(1, 6, formatted(0.125, u"0%"_s));

    app::WorkbookPreview grid;
    grid.showSheet(sheet);
    // The preview formats with a comma for decimals and a dot for thousands, as 101,00 and
    // 1.234,50 show.
    QCOMPARE(grid.textAt(2, 1), u"101,00"_s);
    QCOMPARE(grid.textAt(2, 4), u"8. sınıf"_s);
    QCOMPARE(grid.textAt(2, 6), u"1.234,50"_s);
    QCOMPARE(grid.textAt(2, 7), u"13%"_s); // 12.5 rounds half away from zero

    Students s;
    // The import takes the cell's value 101, not the shown 101,00, and class 8 without the
    // format's suffix.
    const app::StudentImportResult result =
        app::importStudents(sheet, app::checkImportBoxes(columnsAtoE(u"2"_s, u"2"_s), wb), s.dm.Togrenci, {});
    QCOMPARE(result.inserted, 1);
    QCOMPARE(s.value(101, u"Ad"_s).toString(), u"Ali"_s);
    QCOMPARE(s.value(101, u"Sinif"_s).toString(), u"8"_s);
}

void TestStudentImport::textsAreCutEachToItsOwnField()
{
    // Name and surname hold 20 characters, class and branch 10.
    office::Workbook wb;
    office::Sheet& sheet = wb.addSheet(u"Liste"_s);
    // Each text is cut to its field's length: the 25 characters of the name become its first 20,
    // and the 14 digits of the class become 10.
    sheet.setCell(0, 0, office::Cell::fromNumber(77));
    sheet.setCell(0, 1, office::Cell::fromText(u"AyşegülNurİpekSerapX"_s + u"fazla"_s));
    sheet.setCell(0, 2, office::Cell::fromText(u"ÇelikbilekoğluUzunso"_s + u"yadı"_s));
    sheet.setCell(0, 3, office::Cell::fromText(u"12345678901234"_s));
    sheet.setCell(0, 4, office::Cell::fromText(u"ABCDEFGHIJKL"_s));
    Students s;
    app::importStudents(sheet, app::checkImportBoxes(columnsAtoE(u"1"_s, u"1"_s), wb), s.dm.Togrenci, {});
    QCOMPARE(s.value(77, u"Ad"_s).toString(), u"AyşegülNurİpekSerapX"_s);
    QCOMPARE(s.value(77, u"Soyad"_s).toString(), u"ÇelikbilekoğluUzunso"_s);
    QCOMPARE(s.value(77, u"Sinif"_s).toString(), u"1234567890"_s);
    QCOMPARE(s.value(77, u"Sube"_s).toString(), u"ABCDEFGHIJ"_s);
}

void TestStudentImport::withoutAQuestionAnExistingStudentIsKept()
{
    Students s;
    s.add(101, u"Eski1"_s);
    const QString path = s.workbook(u"liste.xlsx"_s, {{u"101"_s, u"Yeni"_s, u"Ad"_s, u"8"_s, u"B"_s},
                                                      {u"102"_s, u"İkinci"_s, u"Öğrenci"_s, u"8"_s, u"B"_s}});
    const office::Workbook wb = office::readWorkbook(path);
    const app::StudentImportResult result =
        app::importStudents(wb.sheet(0), app::checkImportBoxes(columnsAtoE(u"2"_s, u"3"_s), wb), s.dm.Togrenci, {});
    QCOMPARE(result.keptExisting, 1);
    QCOMPARE(result.overwritten, 0);
    QCOMPARE(result.inserted, 1);
    QCOMPARE(s.value(101, u"Ad"_s).toString(), u"Eski1"_s);
    QCOMPARE(s.value(101, u"Soyad"_s).toString(), u"Eski"_s);
    QCOMPARE(s.value(102, u"Ad"_s).toString(), u"İkinci"_s);
}

void TestStudentImport::openedModallyAndClosedByTransfer()
{
    Students s;
    const QString path = s.workbook(u"liste.xlsx"_s, {{u"7"_s, u"Ali"_s, u"Kaya"_s, u"8"_s, u"A"_s}});
    QString title;
    bool closedByTransfer = false;
    // The hook runs when the modal dialog opens: it fills the dialog and clicks the transfer
    // button, and the dialog must be hidden right after the click.
    testsupport::whenModalOpens([&](QDialog* dialog) {
        title = dialog->windowTitle();
        auto* w = qobject_cast<app::StudentImportWindow*>(dialog);
        QVERIFY(w);
        fill(*w, path, columnsAtoE(u"2"_s, u"2"_s));
        w->findChild<QPushButton*>(u"RzBitBtn1"_s)->click();
        closedByTransfer = !dialog->isVisible();
    });
    // openStudentImport returns once the modal dialog has closed, so the row is read afterwards.
    app::openStudentImport(nullptr, s.dm);
    QCOMPARE(title, u"Excelden Öğrenci Transferi"_s);
    QVERIFY(closedByTransfer);
    QCOMPARE(s.value(7, u"Ad"_s).toString(), u"Ali"_s);
}

QTEST_MAIN(TestStudentImport)
#include "TestStudentImport.moc"
