/*
 * Tests the export of exam results to a fixed-width text file and to an xlsx workbook, and the
 * panel that builds the transfer request. Results opens a temporary data module and fills QZWSonuc
 * through SQL, refreshing the table object after each insert. Its request() builds a
 * TransferRequest for class 8, exam D1 and branch A. runResultTransfer checks the selection,
 * filters the results table and writes the chosen kind of file. File names come from the name
 * queued in FileDialog, and opened workbooks are recorded by DocumentOpener; both are in test
 * mode. initTestCase points HOME at a temporary folder, so workbooks written to the documents
 * folder land there.
 */
#include "core/Error.h"
#include "data/Field.h"
#include "data/Query.h"
#include "dorvika/TDM.h"
#include "dorvika/exports/ExportPanel.h"
#include "dorvika/exports/ResultExport.h"
#include "office/WorkbookReader.h"
#include "platform/DocumentOpener.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;
using dorvika::exports::SelectionProblem;
using dorvika::exports::TransferKind;
using dorvika::exports::TransferRequest;
using dorvika::exports::TransferScope;
using platform::MessageBox;

namespace {

// A programme folder with the data module open and three results: two of exam "D1" (branches
// A and B), one of another exam.
struct Results
{
    QTemporaryDir dir;
    dorvika::TDM dm;

    Results()
    {
        // Recorded messages are cleared for each new Results, so shown() counts only this test's
        // messages; DocumentOpener records opened paths, which opened() reads back.
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        platform::DocumentOpener::setTestMode(true);
        if (!dm.DataModuleCreate(dir.path()).empty())
            qFatal("data module did not open");
    }

    // Builds the column list and the :name placeholders from the same map in its key order, so
    // each column meets its own value. Keys must be real columns because they are pasted into the
    // SQL. refresh lets the table object see the new row.
    void add(const db::Params& values)
    {
        QStringList names, params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            names << it.key();
            params << u':' + it.key();
        }
        dm.database().execSql(u"INSERT INTO QZWSonuc ("_s + names.join(u", "_s) + u") VALUES ("_s +
                                  params.join(u", "_s) + u')',
                              values);
        dm.TQZWSonuc.refresh();
    }

    // The second row holds long and lower-case values that the text file must cut or raise. The
    // third row belongs to D2 and must never appear in a D1 export.
    void addThree()
    {
        add({{u"SinavKd"_s, u"D1"_s},
             {u"Sinavadi"_s, u"Deneme 1"_s},
             {u"SinavTar"_s, u"2026-05-10"_s},
             {u"Sinif"_s, u"8"_s},
             {u"Sube"_s, u"A"_s},
             {u"OgrNo"_s, 12},
             {u"Tckimlik"_s, u"12345678901"_s},
             {u"OgrAd"_s, u"Ayşe"_s},
             {u"OgrSoyad"_s, u"Işık"_s},
             {u"KT"_s, u"A"_s},
             {u"TCevap"_s, u"abc d*"_s},
             {u"TD"_s, 3},
             {u"TN"_s, 2.75},
             {u"QZWPuan"_s, 345.678}});
        add({{u"SinavKd"_s, u"D1"_s},
             {u"Sinavadi"_s, u"Deneme 1"_s},
             {u"Sinif"_s, u"8"_s},
             {u"Sube"_s, u"b"_s},
             {u"OgrNo"_s, 12345},
             {u"OgrAd"_s, u"Mehmet Ali"_s},
             {u"OgrSoyad"_s, u"Bahadır Karamanoğlu"_s},
             {u"TCevap"_s, u"çğış"_s},
             {u"ingCevap"_s, u"abcdeabcdeabcdeabcdeabcdeXYZWV"_s}});
        add({{u"SinavKd"_s, u"D2"_s},
             {u"Sinif"_s, u"8"_s},
             {u"Sube"_s, u"A"_s},
             {u"OgrNo"_s, 7},
             {u"OgrAd"_s, u"Başka"_s},
             {u"OgrSoyad"_s, u"Sınav"_s}});
    }

    static TransferRequest request(TransferKind kind, TransferScope scope)
    {
        TransferRequest r;
        r.kind = kind;
        r.scope = scope;
        r.classValue = u"8"_s;
        r.classText = u"8. Sınıf"_s;
        r.examCode = u"D1"_s;
        r.branch = u"A"_s;
        r.ilkd = u"06"_s;
        r.ilcekd = u"123"_s;
        // The empty institution code turns into nine spaces in the text file.
        r.Okulkd = QString();
        return r;
    }
};

QByteArray padded(const QByteArray& bytes, int width)
{
    // Appends spaces up to width, the way the fixed-width fields of the text file are filled.
    return bytes + QByteArray(width - bytes.size(), ' ');
}

// Returns a marker text when the file cannot be opened, so a failed comparison shows a readable
// value rather than an empty array.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

} // namespace

class TestResultExport final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The workbooks go to the documents folder: a home of the test's own.
        QVERIFY(m_home.isValid());
        // HOME is set after test mode is on, so the documents folder the workbook test expects
        // resolves inside m_home.
        qputenv("HOME", m_home.path().toLocal8Bit());
        // XDG_CONFIG_HOME is pointed inside too, so the real account's folder settings cannot move
        // the documents folder.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(u".config"_s).toLocal8Bit());
    }

    void textFileByteForByte();
    void textFileFollowsScope_data();
    void textFileFollowsScope();
    void textFileFollowsTableOrder();
    void textFileNames_data();
    void textFileNames();
    void cancelledSaveWritesNothing();
    void unwritableTextFileShowsErrorAndKeepsOldFile();
    void selectionChecks_data();
    void selectionChecks();
    void noRowsExportsNothing();
    void workbookReadsBackCellByCell();
    void workbookOfBranchOnlyAndProgress();
    void workbookNameIsSafe();
    void panelDefaultsAndCodes();

private:
    // Lives as long as the whole test case, so the documents folder stays valid for every test.
    QTemporaryDir m_home;
};

void TestResultExport::textFileByteForByte()
{
    Results r;
    r.addThree();
    const QString path = r.dir.filePath(u"sonuc.txt"_s);
    platform::FileDialog::setNextFileName(path);
    // AllClasses with branch A still writes both D1 rows, branches A and b, and leaves out D2.
    const SelectionProblem p = dorvika::exports::runResultTransfer(
        nullptr, r.dm.TQZWSonuc, Results::request(TransferKind::Text, TransferScope::AllClasses));
    QCOMPARE(p, SelectionProblem::None);
    QCOMPARE(MessageBox::shown().size(), 0);

    // Ayşe Işık: Turkish capitals in Windows-1254, district "123" cut to "12", an empty
    // institution code as nine spaces, number "12" padded, eleven-digit identity number.
    const QByteArray first = padded("AY\xDE"
                                    "E I\xDE"
                                    "IK",
                                    25) +
                             "0612" + QByteArray(9, ' ') + "8A" + "12  " + "12345678901" + "A" +
                             padded("ABC D*", 25) + QByteArray(100, ' ') + "\r\n";
    // A name of 30 letters cut at 25, lower-case branch raised, number 12345 cut to "1234", no
    // identity number and no booklet (spaces), answers upper-cased with Turkish rules and cut.
    const QByteArray second = QByteArray("MEHMET AL\xDD BAHADIR KARAMA") + "0612" + QByteArray(9, ' ') +
                              "8B" + "1234" + QByteArray(11, ' ') + " " + padded("\xC7\xD0I\xDE", 25) +
                              QByteArray(75, ' ') + "ABCDEABCDEABCDEABCDEABCDE" + "\r\n";
    // Each line is 25 name + 4 province and district + 9 institution + 1 class + 1 branch + 4
    // number + 11 identity + 1 booklet + 125 answers + 2 for \r\n = 183 bytes.
    QCOMPARE(first.size(), 183);
    QCOMPARE(second.size(), 183);
    QCOMPARE(readFile(path), first + second);

    // The filter stays on the results table afterwards.
    QCOMPARE(r.dm.TQZWSonuc.recordCount(), 2);
    QVERIFY(r.dm.TQZWSonuc.filtered());
}

void TestResultExport::textFileFollowsScope_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("lines");
    // The chosen branch of D1 gives one line; AllClasses gives both D1 branches.
    QTest::newRow("chosen branch only") << int(TransferScope::SelectedBranch) << 1;
    QTest::newRow("every class and branch of the exam") << int(TransferScope::AllClasses) << 2;
}

void TestResultExport::textFileFollowsScope()
{
    QFETCH(int, scope);
    QFETCH(int, lines);
    Results r;
    r.addThree();
    const QString path = r.dir.filePath(u"x.txt"_s);
    platform::FileDialog::setNextFileName(path);
    dorvika::exports::runResultTransfer(nullptr, r.dm.TQZWSonuc,
                                        Results::request(TransferKind::Text, TransferScope(scope)));
    const QByteArray bytes = readFile(path);
    // Every line has the same fixed length, so the size counts the lines.
    QCOMPARE(bytes.size(), lines * 183);
    QCOMPARE(bytes.count("\r\n"), lines);
}

void TestResultExport::textFileFollowsTableOrder()
{
    Results r;
    r.addThree();
    // After a ranking the table runs in ascending score order; the file follows it.
    r.dm.TQZWSonuc.setIndexName(u"QZWPuan"_s);
    const QString path = r.dir.filePath(u"sirali.txt"_s);
    platform::FileDialog::setNextFileName(path);
    dorvika::exports::runResultTransfer(nullptr, r.dm.TQZWSonuc,
                                        Results::request(TransferKind::Text, TransferScope::AllClasses));
    const QByteArray bytes = readFile(path);
    QCOMPARE(bytes.size(), 2 * 183);
    QVERIFY(bytes.startsWith("MEHMET"));
    // The second line starts at byte 183.
    QCOMPARE(bytes.mid(183, 4), QByteArray("AY\xDE"
                                           "E"));
}

void TestResultExport::textFileNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // A .txt ending in any case is kept as it is; any other ending gets .txt added after it.
    QTest::newRow("suffix added") << u"sonuc"_s << u"sonuc.txt"_s;
    QTest::newRow("suffix present") << u"sonuc.txt"_s << u"sonuc.txt"_s;
    QTest::newRow("suffix in capitals") << u"SONUC.TXT"_s << u"SONUC.TXT"_s;
    QTest::newRow("other suffix kept") << u"sonuc.dat"_s << u"sonuc.dat.txt"_s;
}

void TestResultExport::textFileNames()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(dorvika::exports::textExportFileName(chosen), written);
}

void TestResultExport::cancelledSaveWritesNothing()
{
    Results r;
    r.addThree();
    // An empty name from the dialog is taken as a cancelled save.
    platform::FileDialog::setNextFileName(QString());
    dorvika::exports::runResultTransfer(nullptr, r.dm.TQZWSonuc,
                                        Results::request(TransferKind::Text, TransferScope::AllClasses));
    QCOMPARE(QDir(r.dir.path()).entryList(QDir::Files).size(), 0);
    QCOMPARE(MessageBox::shown().size(), 0);
}

void TestResultExport::unwritableTextFileShowsErrorAndKeepsOldFile()
{
    Results r;
    r.addThree();
    // The chosen name is a folder: the export fails, says so, and leaves what was there.
    const QString folder = r.dir.filePath(u"klasor.txt"_s);
    QVERIFY(QDir().mkpath(folder));
    QFile keep(folder + u"/eski.txt"_s);
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("eski");
    keep.close();
    platform::FileDialog::setNextFileName(folder);
    dorvika::exports::runResultTransfer(nullptr, r.dm.TQZWSonuc,
                                        Results::request(TransferKind::Text, TransferScope::AllClasses));
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().kind, MessageBox::Kind::Critical);
    QVERIFY(MessageBox::lastText().startsWith(u"Dosya yazılamadı"_s));
    // The folder and its file survive untouched.
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(readFile(folder + u"/eski.txt"_s), QByteArray("eski"));
}

void TestResultExport::selectionChecks_data()
{
    QTest::addColumn<QString>("classValue");
    QTest::addColumn<QString>("exam");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("message");
    // The checks run in order: class, exam, branch. Each row breaks only the first of them, so
    // only that message appears.
    QTest::newRow("no class") << u"0"_s << u""_s << u""_s << int(SelectionProblem::NoClass)
                              << u"Öncelikle Sınıf Seçiniz."_s;
    QTest::newRow("no exam") << u"8"_s << u""_s << u"A"_s << int(SelectionProblem::NoExam)
                             << u"Öncelikle Sınav Seçiniz."_s;
    QTest::newRow("no branch") << u"8"_s << u"D1"_s << u""_s << int(SelectionProblem::NoBranch)
                               << u"Öncelikle Sınavını Okuyacagımız Şubeyi Seçiniz."_s;
}

void TestResultExport::selectionChecks()
{
    QFETCH(QString, classValue);
    QFETCH(QString, exam);
    QFETCH(QString, branch);
    QFETCH(int, problem);
    QFETCH(QString, message);
    Results r;
    r.addThree();
    // Every class is asked for, and still the branch is required.
    TransferRequest request = Results::request(TransferKind::Excel, TransferScope::AllClasses);
    request.classValue = classValue;
    request.examCode = exam;
    request.branch = branch;
    // The returned problem matches the single message, nothing is opened, and the table keeps all
    // three rows.
    QCOMPARE(int(dorvika::exports::runResultTransfer(nullptr, r.dm.TQZWSonuc, request)), problem);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::lastText(), message);
    QVERIFY(platform::DocumentOpener::opened().isEmpty());
    QCOMPARE(r.dm.TQZWSonuc.recordCount(), 3); // not filtered
}

void TestResultExport::noRowsExportsNothing()
{
    Results r;
    r.addThree();
    TransferRequest request = Results::request(TransferKind::Excel, TransferScope::AllClasses);
    // This exam code has no rows, so neither a workbook nor a text file is made, and no message is
    // shown.
    request.examCode = u"YOK"_s;
    dorvika::exports::runResultTransfer(nullptr, r.dm.TQZWSonuc, request);
    request.kind = TransferKind::Text;
    platform::FileDialog::setNextFileName(r.dir.filePath(u"bos"_s));
    dorvika::exports::runResultTransfer(nullptr, r.dm.TQZWSonuc, request);
    QCOMPARE(MessageBox::shown().size(), 0);
    QVERIFY(platform::DocumentOpener::opened().isEmpty());
    // The name bos would have become bos.txt, and that file does not exist.
    QVERIFY(!QFile::exists(r.dir.filePath(u"bos.txt"_s)));
    platform::FileDialog::openFileName(nullptr, {}, {}); // drop the unused queued name
}

void TestResultExport::workbookReadsBackCellByCell()
{
    Results r;
    r.addThree();
    // Text that looks like a formula or a number must stay text.
    r.add({{u"SinavKd"_s, u"D1"_s},
           {u"Sinavadi"_s, u"Deneme 1"_s},
           {u"Sube"_s, u"A"_s},
           {u"OgrNo"_s, 99},
           {u"OgrAd"_s, u"=1+1"_s},
           {u"OgrSoyad"_s, u"+90"_s},
           {u"Tckimlik"_s, u"01234567890"_s},
           {u"TopYuzde"_s, 55.5}});
    dorvika::exports::runResultTransfer(nullptr, r.dm.TQZWSonuc,
                                        Results::request(TransferKind::Excel, TransferScope::AllClasses));
    QCOMPARE(platform::DocumentOpener::opened().size(), 1);
    // DocumentOpener records the single path that was written.
    const QString path = platform::DocumentOpener::opened().first();
    // In the programme's folder of the documents, named after the exam and the day, and the
    // teacher is told where.
    const QString expected =
        QDir(m_home.path())
            .filePath(u"Documents/"_s + QCoreApplication::applicationName() + u'/' + u"D1 "_s +
                      QDate::currentDate().toString(u"dd.MM.yyyy"_s) + u".xlsx"_s);
    // The day in the name is today, in dd.MM.yyyy form.
    QCOMPARE(path, expected);
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::lastText().endsWith(QDir::toNativeSeparators(path)));

    const office::Workbook wb = office::readWorkbook(path);
    QCOMPARE(wb.sheetCount(), 1);
    const office::Sheet& sheet = wb.sheet(0);
    // Row 0 is a header with class and exam labels, and column 2 is left empty.
    QCOMPARE(sheet.cell(0, 0), office::Cell::fromText(u"Sınıf:"_s));
    QCOMPARE(sheet.cell(0, 1), office::Cell::fromText(u"8. Sınıf"_s));
    QVERIFY(sheet.cell(0, 2).isEmpty());
    QCOMPARE(sheet.cell(0, 3), office::Cell::fromText(u"Sınav:"_s));
    QCOMPARE(sheet.cell(0, 4), office::Cell::fromText(u"D1/Deneme 1"_s));

    db::Table& t = r.dm.TQZWSonuc;
    QCOMPARE(t.recordCount(), 3);
    // One header row, one row of field names, then three D1 rows, so the last index is 2 + 3 - 1 =
    // 4.
    QCOMPARE(sheet.lastRow(), 2 + 3 - 1);
    QCOMPARE(sheet.lastCol(), 60);
    // Row 1 names the first 61 fields of the table, in table order.
    for (int c = 0; c < 61; ++c)
        QCOMPARE(sheet.cell(1, c), office::Cell::fromText(t.field(c).name()));
    QCOMPARE(t.field(60).name(), u"ingYuzde"_s);
    QVERIFY(sheet.cell(1, 61).isEmpty()); // TopYuzde is not exported

    int numbers = 0, dates = 0, texts = 0;
    // Walks the filtered table alongside the sheet rows starting at row 2, comparing each of the
    // 61 cells with its field according to the field's type.
    t.first();
    for (int row = 2; !t.eof(); ++row, t.next()) {
        for (int c = 0; c < 61; ++c) {
            const db::Field& f = t.field(c);
            const office::Cell cell = sheet.cell(row, c);
            const QString where = u"row %1 field %2"_s.arg(row + 1).arg(f.name());
            // Null fields and empty strings give empty cells.
            if (f.isNull() || (f.type() == db::FType::String && f.asString().isEmpty())) {
                QVERIFY2(cell.isEmpty(), qPrintable(where));
            } else if (f.type() == db::FType::String) {
                QVERIFY2(cell == office::Cell::fromText(f.asString()), qPrintable(where));
                ++texts;
            } else if (f.type() == db::FType::Date) {
                QVERIFY2(cell.type == office::Cell::Type::Date && cell.date == f.asDate(), qPrintable(where));
                ++dates;
            } else {
                // All other fields must be numbers, compared with a tolerance of 1e-9.
                QVERIFY2(cell.type == office::Cell::Type::Number &&
                             std::abs(cell.number - f.asFloat()) < 1e-9,
                         qPrintable(where));
                ++numbers;
            }
        }
    }
    // These lower bounds show that each branch of the comparison was taken.
    QVERIFY(numbers > 6);
    QCOMPARE(dates, 1);
    QVERIFY(texts > 10);
    // Row 4 holds the fourth record; columns 8 and 7 keep the formula-like name and the
    // leading-zero identity number as text.
    QCOMPARE(sheet.cell(4, 8), office::Cell::fromText(u"=1+1"_s));
    QCOMPARE(sheet.cell(4, 7), office::Cell::fromText(u"01234567890"_s));
    // The exam date shows in day.month.year form.
    QCOMPARE(sheet.cell(2, 3).formattedText(), u"10.05.2026"_s);
    // Removed because m_home is shared by the whole test case.
    QFile::remove(path);
}

void TestResultExport::workbookOfBranchOnlyAndProgress()
{
    Results r;
    r.addThree();
    r.dm.TQZWSonuc.setFilter(u"SinavKd ='D1' And Sube ='A'"_s);
    r.dm.TQZWSonuc.setFiltered(true);
    // The snapshot takes only the rows the filter leaves, one here.
    const dorvika::exports::ResultSnapshot snapshot = dorvika::exports::snapshotResults(r.dm.TQZWSonuc);
    QCOMPARE(int(snapshot.rows.size()), 1);
    QList<int> steps;
    const QString path = r.dir.filePath(u"tek.xlsx"_s);
    // The progress callback gets done and total; one row gives exactly one call, with 1 and 1.
    dorvika::exports::writeResultWorkbook(snapshot, u"8. Sınıf"_s, path,
                                          [&](int done, int total) { steps << done << total; });
    QCOMPARE(steps, (QList<int>{1, 1}));
    const office::Sheet sheet = office::readWorkbook(path).sheet(0);
    QCOMPARE(sheet.lastRow(), 2);
    // OgrNo 12 is written as a number in column 6.
    QCOMPARE(sheet.cell(2, 6), office::Cell::fromNumber(12));

    // A failed write leaves the earlier workbook as it was.
    const QByteArray before = readFile(path);
    // The folder yok does not exist, so writing throws core::Error.
    QVERIFY_THROWS_EXCEPTION(core::Error, dorvika::exports::writeResultWorkbook(
                                              snapshot, u"x"_s, r.dir.filePath(u"yok/tek.xlsx"_s)));
    QCOMPARE(readFile(path), before);
}

void TestResultExport::workbookNameIsSafe()
{
    QTemporaryDir dir;
    const QDate day(2026, 12, 16);
    using dorvika::exports::workbookExportPath;
    // A second export of the same exam on the same day never replaces the first.
    const QString a = workbookExportPath(dir.path(), u"DNM 1"_s, day);
    const QString b = workbookExportPath(dir.path(), u"DNM 1"_s, day);
    QCOMPARE(QFileInfo(a).fileName(), u"DNM 1 16.12.2026.xlsx"_s);
    QCOMPARE(QFileInfo(b).fileName(), u"DNM 1 16.12.2026 (2).xlsx"_s);
    // A typed code cannot lead out of the folder; Turkish letters stay readable.
    const QString c = workbookExportPath(dir.path(), u"../../etc/ŞUBE:Ç"_s, day);
    QCOMPARE(QFileInfo(c).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    QCOMPARE(QFileInfo(c).fileName(), u"etcŞUBEÇ 16.12.2026.xlsx"_s);
    // A code with nothing usable left falls back to the name Sonuçlar.
    QCOMPARE(QFileInfo(workbookExportPath(dir.path(), u"/.."_s, day)).fileName(),
             u"Sonuçlar 16.12.2026.xlsx"_s);
}

void TestResultExport::panelDefaultsAndCodes()
{
    dorvika::exports::ExportPanel panel;
    // A new panel starts on the text file kind, for the chosen branch only.
    QCOMPARE(panel.kind(), TransferKind::Text);
    QCOMPARE(panel.scope(), TransferScope::SelectedBranch);
    QCOMPARE(panel.findChild<QRadioButton*>(u"RG1_1"_s)->text(),
             u"Sabit Alan Uzunluklu TXT/DAT Dosyasına "_s);
    // Typed letters in the code boxes are raised with Turkish rules, so iz becomes İZ.
    QTest::keyClicks(panel.findChild<QLineEdit*>(u"ilcekd"_s), u"iz"_s);
    QTest::keyClicks(panel.findChild<QLineEdit*>(u"Okulkd"_s), u"ab12"_s);
    // RG1_0 picks the workbook kind and RG2_1 picks every class, as the checks on r show.
    panel.findChild<QRadioButton*>(u"RG1_0"_s)->setChecked(true);
    panel.findChild<QRadioButton*>(u"RG2_1"_s)->setChecked(true);
    const TransferRequest r = panel.request();
    QCOMPARE(r.ilcekd, u"İZ"_s);
    QCOMPARE(r.Okulkd, u"AB12"_s);
    // Every code box shows its whole code: 2, 2 and 9 characters.
    panel.show();
    for (const auto& [name, code] : {std::pair{u"ilkd"_s, u"WW"_s}, std::pair{u"ilcekd"_s, u"WW"_s},
                                     std::pair{u"Okulkd"_s, u"WWWWWWWWW"_s}}) {
        auto* box = panel.findChild<QLineEdit*>(name);
        // Each box must be at least 8 pixels wider than its code written in W, a wide letter.
        QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(code) + 8, qPrintable(name));
    }
    QCOMPARE(r.kind, TransferKind::Excel);
    QCOMPARE(r.scope, TransferScope::AllClasses);

    QSignalSpy spy(&panel, &dorvika::exports::ExportPanel::transferRequested);
    QToolButton* start = panel.findChild<QToolButton*>(u"RzToolButton1"_s);
    QCOMPARE(start->text(), u"Transfere Başla"_s);
    // One click on the start button emits transferRequested once.
    start->click();
    QCOMPARE(spy.size(), 1);
}

QTEST_MAIN(TestResultExport)
#include "TestResultExport.moc"
