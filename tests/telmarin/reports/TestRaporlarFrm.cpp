// Telmarin's report menu over a fixture data module: each button prepares its report through the
// shared report button routine; the checks answer with their messages.

#include "telmarin/reports/ui/TRaporlarFrm.h"

#include "telmarin/reports/ReportFixture.h"
#include "app/templates/TemplateNameEdit.h"
#include "app/templates/TemplateStore.h"
#include "data/Field.h"
#include "data/ui/LookupPicker.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using platform::MessageBox;

// Drives the report menu as a user would, picking a class and a book and clicking buttons, then
// reads the reports the fixture's recorder received and the message boxes that were raised.
class TestRaporlarFrm final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyButtonShowsItsReport();
    void checksAnswerWithTheirMessages();
    void classNarrowsTheBooksByItsOwnCode();

private:
    void chooseClass(const QString& text);
    void pickBook(const QString& title);

    std::unique_ptr<testsupport::ReportFixture> m_f;
    std::unique_ptr<telmarin::TRaporlarFrm> m_menu;
};

void TestRaporlarFrm::initTestCase()
{
    // Lets the tests read message texts back through lastText and shown instead of waiting on a
    // dialog.
    MessageBox::setTestMode(true);
}

void TestRaporlarFrm::init()
{
    // Emptying the template store means each button's first click must store the built-in template
    // under its default name, which everyButtonShowsItsReport checks.
    app::templates::storeState() = {};
    MessageBox::clearShown();
    m_f = std::make_unique<testsupport::ReportFixture>();
    auto& db = m_f->dm.database();
    // Class lists are dash-bracketed codes, so '-1-' matches class 1 while '-10-11-' must not,
    // which classNarrowsTheBooksByItsOwnCode relies on.
    db.execSql(u"INSERT INTO kitaplar (Urun_Kod, urun_Ad, Sinif) VALUES ('K1', 'ÇALIKUŞU', '-5-6-'), "
               u"('K2', 'ON BİR', '-10-11-'), ('K3', 'BİRİNCİ SINIF', '-1-')"_s);
    db.execSql(u"INSERT INTO Ogrenci (OgrNo, Ad, Soyad, Sinif, Sube) VALUES (12, 'Ali', 'Işık', '5', 'A'), "
               u"(13, 'Ece', 'Şen', '5', 'B')"_s);
    // Rows went in through raw SQL, so both tables are refreshed to see them.
    m_f->TKitaplar.refresh();
    m_f->Togrenci.refresh();
    // Two class-5 branch-A results for one book: student 12 answers all 5 right, and student 13
    // gets 4 right and 1 wrong.
    m_f->addResult(12, u"Ali"_s, u"ÇALIKUŞU"_s, u"A"_s, u"ABCDE"_s, u"ABCDE"_s, 5, 0, 5, 100, 100);
    m_f->addResult(13, u"Ece"_s, u"ÇALIKUŞU"_s, u"A"_s, u"ABCDA"_s, u"ABCDE"_s, 4, 1, 3.75, 75, 75);
    m_menu = std::make_unique<telmarin::TRaporlarFrm>(m_f->dm, *m_f->trm);
    m_menu->resize(600, 600);
    m_menu->show();
}

void TestRaporlarFrm::cleanup()
{
    // The menu is destroyed before the fixture whose data module and report module it was built
    // on.
    m_menu.reset();
    m_f.reset();
}

void TestRaporlarFrm::chooseClass(const QString& text)
{
    QComboBox* c = m_menu->SinifCombo();
    c->setCurrentIndex(c->findText(text));
    // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand to run
    // the menu's class handler.
    emit c->activated(c->currentIndex());
}

void TestRaporlarFrm::pickBook(const QString& title)
{
    QVERIFY(m_menu->UrunAd()->setValue(title));
    // Runs what the menu does after a book is picked from the dropdown.
    m_menu->UrunAdCloseUp();
}

void TestRaporlarFrm::everyButtonShowsItsReport()
{
    chooseClass(u"5. Sınıf"_s);
    pickBook(u"ÇALIKUŞU"_s);
    QCOMPARE(m_menu->heading()->text(), u"ÇALIKUŞU Kitabı Sınav Sonuç Raporları"_s);
    m_menu->Numara()->setValue(12);
    const QStringList defaults = {u"ORJ GNL Liste"_s,           u"ORJ Öğrenci Karnesi"_s,
                                  u"ORJ Soru Analizi"_s,        u"Bir Öğrencinin Tüm Sınavları"_s,
                                  u"Detaylı Sınav Analizi"_s,   u"ORJ Sınav Karşılaştırma"_s};
    // Each of the six buttons must add exactly one shown report; on failure the last message box
    // text names the check that stopped it.
    for (int b = 1; b <= 6; ++b) {
        const int before = int(m_f->recorder.shown.size());
        QTest::mouseClick(m_menu->button(b), Qt::LeftButton);
        QVERIFY2(int(m_f->recorder.shown.size()) == before + 1,
                 qPrintable(u"button "_s + QString::number(b) + u": "_s + MessageBox::lastText()));
        // The built-in template was stored under the kind's default name on first use.
        QCOMPARE(m_menu->RaporAd()->text(), defaults[b - 1]);
    }
    const auto& shown = m_f->recorder.shown;
    // The list: both results of the book; the frequency rows; one student's books; one book compared.
    QCOMPARE(shown[0].pages.at(0).bandTexts(u"MasterData1"_s).size(), 2);
    // One row per question of the five-letter key.
    QCOMPARE(shown[2].pages.at(0).bandTexts(u"MasterData1"_s).size(), 5);
    // Student 12 has results for one book only.
    QCOMPARE(shown[3].pages.at(0).bandTexts(u"MasterData1"_s).size(), 1);
    QCOMPARE(shown[5].pages.at(0).bandTexts(u"MasterData1"_s).size(), 1);
    // The student detail with the picked student alone.
    QCOMPARE(shown[4].pages.at(0).bandTexts(u"MasterData1"_s).size(), 1);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestRaporlarFrm::checksAnswerWithTheirMessages()
{
    QTest::mouseClick(m_menu->button(1), Qt::LeftButton);
    QCOMPARE(MessageBox::lastText(), u"Öncelikle Sınıf ve Kitap Seçiniz."_s);
    QTest::mouseClick(m_menu->button(3), Qt::LeftButton);
    QCOMPARE(MessageBox::lastText(), u"Öncelikle Sınıf ve Kitap Seçiniz."_s);
    QTest::mouseClick(m_menu->button(4), Qt::LeftButton);
    QCOMPARE(MessageBox::lastText(), u"Öncelikle Tüm Sınavlarını İnceleyecegimiz Öğrenciyi Seçiniz."_s);
    chooseClass(u"5. Sınıf"_s);
    pickBook(u"ÇALIKUŞU"_s);
    // Clearing the selection and typing "12a" leaves a student number that cannot be parsed.
    m_menu->Numara()->setCurrentIndex(-1);
    m_menu->Numara()->setEditText(u"12a"_s);
    QTest::mouseClick(m_menu->button(5), Qt::LeftButton);
    QCOMPARE(MessageBox::lastText(), u"Öğrenci numarası bir sayı olmalıdır."_s);
    // None of the refused clicks reached the presenter.
    QVERIFY(m_f->recorder.shown.isEmpty());
    // Button 6 checks nothing: "TÜM SINIFLAR" compares every class.
    chooseClass(u"TÜM SINIFLAR"_s);
    QTest::mouseClick(m_menu->button(6), Qt::LeftButton);
    QCOMPARE(m_f->recorder.shown.size(), 1);
}

void TestRaporlarFrm::classNarrowsTheBooksByItsOwnCode()
{
    chooseClass(u"1. Sınıf"_s);
    // Only 'BİRİNCİ SINIF' carries class code 1.
    QCOMPARE(m_f->TKitaplar.recordCount(), 1); // not the books of classes 10 and 11
    QCOMPARE(m_f->TKitaplar.field(u"urun_Ad").asString(), u"BİRİNCİ SINIF"_s);
    chooseClass(u"TÜM SINIFLAR"_s);
    QCOMPARE(m_f->TKitaplar.recordCount(), 3);
}

QTEST_MAIN(TestRaporlarFrm)
#include "TestRaporlarFrm.moc"
