/*
 * Tests the book browser window against an SQLite catalogue of three books, with branch, set and
 * day/week lookup tables. initTestCase fills these tables and writes only K001's RTF description,
 * JPEG cover and ZIP of documents under the kitaplar folder. init unfilters the shared books
 * table, moves to its first record and opens a new window over the tables, so each test starts on
 * K001 with all three books listed. The tests drive the pickers, search box and document actions,
 * then check the count label, the table's filter and record count, the cover, the description and
 * the recorded messages.
 */
#include "telmarin/catalogue/ui/TKitapFrm.h"

#include "telmarin/CatalogueSchema.h"
#include "app/common/PictureBox.h"
#include "data/Database.h"
#include "data/Table.h"
#include "office/ZipFixture.h"
#include "platform/DocumentOpener.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace Qt::StringLiterals;
using telmarin::TKitapFrm;

class TestKitapFrm final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void singlePickerReplacesTheFilter();
    void combinedAndSearch();
    void emptyResultClearsDescriptionAndCover();
    void currentBookShowsItsFiles();
    void documentsOpenOrExplain();
    void closeLiftsTheFilter();

private:
    void choose(QComboBox* combo, const QString& text);

    // The folder, database and tables live for the whole suite; only the window is rebuilt for
    // each test.
    QTemporaryDir m_dir;
    db::Database m_db;
    std::unique_ptr<db::Table> m_books, m_brans, m_sets, m_days;
    std::unique_ptr<TKitapFrm> m_window;
};

void TestKitapFrm::initTestCase()
{
    platform::MessageBox::setTestMode(true);
    platform::DocumentOpener::setTestMode(true);
    m_db.open(m_dir.filePath(u"Data"_s), u"t.db"_s, testsupport::catalogueTables());
    // Class and branch codes are stored between dashes. K001 has classes 1 and 2 and branch 1,
    // K002 has class 11 and branch 2, and K003 has classes 1 and 5 and branch 2. No book has a
    // day/week code, only "-".
    m_db.execSql(u"INSERT INTO kitaplar (Urun_Kod, urun_Ad, Sinif, Brans, KitapSet, Gun_Hafta, Deger, Tur, Yazar, "
                 u"DCevapA, DCevapB) VALUES "
                 u"('K001', 'KÜÇÜK İŞÇİ', '-1-2-', '-1-', 'S1', '-', '-4-', '100', 'Ömer', 'ABCDE', ''),"
                 u"('K002', 'ON BİR', '-11-', '-2-', 'S2', '-', '-', '', 'Ayşe', 'EDCBA', 'AAAAA'),"
                 u"('K003', 'ÇALIKUŞU', '-1-5-', '-2-', 'S1', '-', '-4-', '100', 'Reşat', '', '')"_s);
    m_db.execSql(u"INSERT INTO Brans (KOD, ACK) VALUES ('1', 'Türkçe'), ('2', 'Fen Bilimleri')"_s);
    m_db.execSql(u"INSERT INTO Kitapsetleri (KOD, ACK) VALUES ('S1', 'Birinci Set'), ('S2', 'İkinci Set')"_s);
    m_db.execSql(u"INSERT INTO GunHafta (KOD, ACK) VALUES ('1', 'Öğretmenler Günü')"_s);
    // tableDef is dereferenced, so each name passed here has to exist among the catalogue's table
    // definitions.
    const auto table = [this](const char* name) {
        auto t = std::make_unique<db::Table>(m_db, *m_db.tableDef(QString::fromLatin1(name)));
        t->open();
        return t;
    };
    m_books = table("kitaplar");
    m_brans = table("Brans");
    m_sets = table("Kitapsetleri");
    m_days = table("GunHafta");
    const QString folder = m_dir.filePath(u"kitaplar"_s);
    QVERIFY(QDir().mkpath(folder));
    QFile rtf(folder + u"/K001.rtf"_s);
    QVERIFY(rtf.open(QIODevice::WriteOnly));
    // currentBookShowsItsFiles expects this RTF to be read back as the description text "Künye
    // satırı".
    rtf.write("{\\rtf1\\ansi\\ansicpg1254 {\\b K\\'fcnye} sat\\'fdr\\'fd}");
    rtf.close();
    QImage cover(40, 60, QImage::Format_RGB32);
    cover.fill(Qt::red);
    QVERIFY(cover.save(folder + u"/K001.jpg"_s, "JPG"));
    // The archive holds ks.doc, which documentsOpenOrExplain expects to be opened from
    // kitaplar/K001/ks.doc.
    testsupport::writeZip(folder + u"/K001.zip"_s, {{"ks.doc", "ks"}});
}

void TestKitapFrm::init()
{
    platform::MessageBox::clearShown();
    // Earlier tests leave the table filtered or moved, so the filter is lifted and the cursor
    // returned to K001 before the window reads it.
    m_books->setFiltered(false);
    m_books->first();
    m_window = std::make_unique<TKitapFrm>(telmarin::BookWindowTables{*m_books, *m_brans, *m_sets, *m_days},
                                           m_dir.path());
    m_window->resize(1024, 700);
    m_window->show();
}

void TestKitapFrm::cleanup()
{
    m_window.reset();
}

// setCurrentIndex does not emit activated, which Qt emits only for user choices. The signal is
// therefore emitted by hand so the window applies the choice as if the user had picked it.
void TestKitapFrm::choose(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    // Fails with the missing entry's text when the combo box does not list it.
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Class 1 matches K001 and K003, giving 2. Then branch 2 alone matches K002 and K003, the cursor
// lands on K002, and a later class choice drops the branch again, back to all 3.
void TestKitapFrm::singlePickerReplacesTheFilter()
{
    QCOMPARE(m_window->countLabel()->text(), u"Süzülen Kitap Sayısı: 3 Adet"_s);
    choose(m_window->classPicker(), u"1. Sınıf"_s);
    QCOMPARE(m_window->countLabel()->text(), u"Süzülen Kitap Sayısı: 2 Adet"_s);
    // A branch alone: all classes again.
    choose(m_window->branchPicker(), u"Fen Bilimleri"_s);
    QCOMPARE(m_books->recordCount(), 2);
    QCOMPARE(m_books->field(u"Urun_Kod").asString(), u"K002"_s);
    choose(m_window->classPicker(), u"TÜM SINIFLAR"_s);
    QCOMPARE(m_books->recordCount(), 3);
}

void TestKitapFrm::combinedAndSearch()
{
    // Setting both indexes without activated changes nothing until applyAllPickers combines them.
    // Class 1 and branch 2 together leave only K003.
    m_window->classPicker()->setCurrentIndex(m_window->classPicker()->findText(u"1. Sınıf"_s));
    m_window->branchPicker()->setCurrentIndex(m_window->branchPicker()->findText(u"Fen Bilimleri"_s));
    m_window->applyAllPickers();
    QCOMPARE(m_books->recordCount(), 1);
    QCOMPARE(m_books->field(u"Urun_Kod").asString(), u"K003"_s);
    // Typed letters turn to Turkish capitals.
    m_window->showAllBooks();
    // "i" becomes "İ" (not "I"), so "bir" finds "ON BİR".
    QTest::keyClicks(m_window->searchEdit(), u"bir"_s);
    QCOMPARE(m_window->searchEdit()->text(), u"BİR"_s);
    QTest::keyClick(m_window->searchEdit(), Qt::Key_Return);
    QCOMPARE(m_books->recordCount(), 1);
    // "Tüm Kitaplar" resets the pickers and lists all, keeping the search text.
    m_window->showAllBooks();
    QCOMPARE(m_books->recordCount(), 3);
    QCOMPARE(m_window->searchEdit()->text(), u"BİR"_s);
    QCOMPARE(m_window->classPicker()->currentText(), u"TÜM SINIFLAR"_s);
    QCOMPARE(m_window->branchPicker()->currentText(), QString());
    // Two books are left, the same two rows (K001 and K003) that carry "100" in Tur.
    m_window->showHundredBooks();
    QCOMPARE(m_window->countLabel()->text(), u"Süzülen Kitap Sayısı: 2 Adet"_s);
}

void TestKitapFrm::emptyResultClearsDescriptionAndCover()
{
    QVERIFY(m_window->cover()->hasPicture());
    // No book has a day/week code, so this choice empties the list, and the cover and description
    // of K001 must not stay on screen.
    choose(m_window->dayWeekPicker(), u"Öğretmenler Günü"_s);
    QCOMPARE(m_window->countLabel()->text(), u"Süzülen Kitap Sayısı: 0 Adet"_s);
    QVERIFY(!m_window->cover()->hasPicture());
    QVERIFY(m_window->description()->toPlainText().isEmpty());
}

void TestKitapFrm::currentBookShowsItsFiles()
{
    QCOMPARE(m_window->description()->toPlainText(), u"Künye satırı"_s);
    QVERIFY(m_window->cover()->hasPicture());
    m_books->next(); // K002 has no files: nothing of K001 stays
    QVERIFY(m_window->description()->toPlainText().isEmpty());
    QVERIFY(!m_window->cover()->hasPicture());
}

void TestKitapFrm::documentsOpenOrExplain()
{
    // The name is asked for as KS.doc, and ks.doc is opened from the book's folder.
    m_window->openDocument(u"KS.doc"_s);
    QCOMPARE(platform::DocumentOpener::opened().last(), m_dir.filePath(u"kitaplar/K001/ks.doc"_s));
    // DY.doc is not in K001's archive, so a message starting with the book's name and a new line
    // is shown instead.
    m_window->openDocument(u"DY.doc"_s);
    QVERIFY(platform::MessageBox::lastText().startsWith(u"KÜÇÜK İŞÇİ\nAdlı Kitabın Sorularına Ulaşılamamıştır."_s));
    m_books->next();
    platform::MessageBox::clearShown();
    // K002 has no files at all; its message also starts with its own name.
    m_window->openDocument(u"KS.doc"_s);
    QVERIFY(platform::MessageBox::lastText().startsWith(u"ON BİR\n"_s));
}

void TestKitapFrm::closeLiftsTheFilter()
{
    // 11. Sınıflar matches only K002. Closing the window must lift the filter on the shared table,
    // so all three records are seen again.
    choose(m_window->classPicker(), u"11. Sınıflar"_s);
    QCOMPARE(m_books->recordCount(), 1);
    m_window->close();
    QVERIFY(!m_books->filtered());
    QCOMPARE(m_books->recordCount(), 3);
}

QTEST_MAIN(TestKitapFrm)
#include "TestKitapFrm.moc"
