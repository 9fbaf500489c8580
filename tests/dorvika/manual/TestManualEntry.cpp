// Manual entry and correction of a sheet: typed sheets are scored like camera reads, refusals write nothing.
#include "data/ui/LookupPicker.h"
#include "dorvika/manual/SnvOgr.h"
#include "dorvika/reading/ReadingFixture.h"
#include "dorvika/reading/SnvOku.h"
#include "platform/MessageBox.h"
#include "support/widgets/Controls.h"
#include "support/widgets/Layout.h"
#include "support/widgets/ModalDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace readingtest;
using platform::MessageBox;
using testsupport::child;

namespace {

const QString kEdits[] = {u"Tcevap"_s, u"MCevap"_s, u"FCevap"_s, u"SCevap"_s, u"ingCevap"_s};

struct Entry
{
    Fixture f;
    dorvika::ReaderVariables reader;
    int scored = 0;
    dorvika::TSnvOgr window{f.dm, reader, [this](const dorvika::HesaplaResult&) { ++scored; }};

    Entry()
    {
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        // The exam picked in the reading window.
        f.dm.TQzwSnv.locate(u"SinavKd"_s, {QVariant(u"D1"_s)});
    }

    void pick(int number)
    {
        QVERIFY(child<db::ui::LookupPicker>(&window, u"OgrNoCombo"_s)->setValue(qint64(number)));
    }

    void type(int subject, const QString& text) { child<QLineEdit>(&window, kEdits[subject])->setText(text); }
    void booklet(const QString& text) { child<QComboBox>(&window, u"KTCombo"_s)->setCurrentText(text); }
    void save() { child<QPushButton>(&window, u"BtnKaydet"_s)->click(); }
    QString key(const char* field) { return f.dm.TQzwSnv.field(QString::fromLatin1(field)).asString(); }
};

} // namespace

class TestManualEntry final : public QObject
{
    Q_OBJECT

private slots:
    void newSheetIsScoredLikeACameraRead();
    void refusals_data();
    void refusals();
    void lowerCaseBookletIsUpperCase();
    void blankBookletIsGuessed();
    void changeOpensWithTheStoredAnswers();
    void cancelWritesNothing();
    void readingWindowOpensItAndShowsTheScore();
    void readingWindowRefusesWithoutSelection_data();
    void readingWindowRefusesWithoutSelection();
    void newRecordDropsTheStudentListDown();
    void rulerStandsOverTheTypedLetters();
};

void TestManualEntry::newSheetIsScoredLikeACameraRead()
{
    Entry e;
    e.window.prepareNew();
    QVERIFY(!e.window.studentPicked());
    e.pick(1234);
    QCOMPARE(child<QLabel>(&e.window, u"Label2"_s)->text(), u"Öğrenci Adı: AYŞE"_s);
    // The name took the caption's place: "ADI:" is shown nowhere beside it.
    for (const QLabel* label : e.window.findChildren<QLabel*>())
        QVERIFY(label->text() != u"ADI:"_s);
    QCOMPARE(child<QLabel>(&e.window, u"Label3"_s)->text(), u"Öğrenci Soyadı: YILMAZ"_s);
    QCOMPARE(child<QComboBox>(&e.window, u"KTCombo"_s)->currentText(), u"A"_s);
    const QString turkish = e.key("TurkceA");
    e.type(0, turkish);
    e.save();
    QCOMPARE(e.window.result(), int(QDialog::Accepted));
    QCOMPARE(e.scored, 1);
    const QVariantMap row = e.f.resultRow(u"D1"_s, 1234);
    QCOMPARE(row.value(u"TD"_s).toInt(),
             25); // the cancelled question's "*" typed as it stands counts as right
    QCOMPARE(row.value(u"MSS"_s).toInt(), 25);
    QCOMPARE(row.value(u"MD"_s).toInt(), 0);
    QCOMPARE(row.value(u"MN"_s).toDouble(), 0.0);
    QString blanks(25, u'B');
    blanks[7] = u'*';
    QCOMPARE(row.value(u"MSonuc"_s).toString(), blanks);
    QCOMPARE(row.value(u"QZWPuan"_s).toDouble(), 100 + 25 * 3.5);
    QCOMPARE(e.reader.OkunanOgrNo, u"1234"_s);
    QCOMPARE(e.reader.answers[0], turkish);
}

void TestManualEntry::refusals_data()
{
    QTest::addColumn<bool>("pickStudent");
    QTest::addColumn<QString>("booklet");
    QTest::addColumn<QString>("message");
    QTest::newRow("no student") << false << u"A"_s << u"Öncelikle Öğrenci Seçiniz."_s;
    QTest::newRow("booklet C") << true << u"C"_s << u"Kitapçık Türü A veya B Olmalıdır."_s;
    QTest::newRow("booklet AB") << true << u"AB"_s << u"Kitapçık Türü A veya B Olmalıdır."_s;
}

void TestManualEntry::refusals()
{
    QFETCH(bool, pickStudent);
    QFETCH(QString, booklet);
    QFETCH(QString, message);
    Entry e;
    e.window.prepareNew();
    if (pickStudent)
        e.pick(4711);
    e.booklet(booklet);
    e.type(0, u"ABCD"_s);
    e.save();
    QVERIFY(MessageBox::lastText().startsWith(message));
    QVERIFY(e.window.result() != int(QDialog::Accepted));
    QCOMPARE(e.scored, 0);
    QCOMPARE(e.f.resultCount(), 0);
}

void TestManualEntry::lowerCaseBookletIsUpperCase()
{
    Entry e;
    e.window.prepareNew();
    e.pick(4711);
    e.booklet(u"b"_s);
    e.type(2, e.key("FenB"));
    e.save();
    const QVariantMap row = e.f.resultRow(u"D1"_s, 4711);
    QCOMPARE(row.value(u"KT"_s).toString(), u"B"_s);
    QCOMPARE(row.value(u"FD"_s).toInt(), 25);
    QCOMPARE(row.value(u"FDCevap"_s).toString(), e.key("FenB"));
}

void TestManualEntry::blankBookletIsGuessed()
{
    Entry e;
    e.window.prepareNew();
    e.pick(9870);
    e.booklet(QString());
    e.type(0, e.key("TurkceB"));
    e.type(3, e.key("SosB"));
    e.save();
    QCOMPARE(e.window.result(), int(QDialog::Accepted));
    QCOMPARE(e.reader.OkunanKT, u"B"_s);
    const QVariantMap row = e.f.resultRow(u"D1"_s, 9870);
    QCOMPARE(row.value(u"KT"_s).toString(), u"B"_s);
    QCOMPARE(row.value(u"SD"_s).toInt(), 25);
}

void TestManualEntry::changeOpensWithTheStoredAnswers()
{
    Entry e;
    e.window.prepareNew();
    e.pick(305);
    const QString key = e.key("MatA");
    QString typed = key.toLower();           // letters compare without regard to case
    typed[0] = key[0] == u'A' ? u'B' : u'A'; // one wrong answer
    e.type(1, typed);
    e.save();
    const QVariantMap first = e.f.resultRow(u"D1"_s, 305);
    QCOMPARE(first.value(u"MD"_s).toInt(), 24);
    QCOMPARE(first.value(u"MY"_s).toInt(), 1);

    // "Değiştir" on that row: the stored answers are in the edits; saving unchanged scores the same.
    e.f.dm.TQZWSonuc.first();
    dorvika::TSnvOgr change(e.f.dm, e.reader, {});
    QVERIFY(change.prepareChange());
    QVERIFY(change.studentPicked());
    QCOMPARE(child<QLineEdit>(&change, u"MCevap"_s)->text(), first.value(u"MCevap"_s).toString());
    QCOMPARE(child<QComboBox>(&change, u"KTCombo"_s)->currentText(), u"A"_s);
    QCOMPARE(child<QLabel>(&change, u"Label2"_s)->text(), u"Öğrenci Adı: İPEK"_s);
    child<QPushButton>(&change, u"BtnKaydet"_s)->click();
    QCOMPARE(e.f.resultRow(u"D1"_s, 305), first);

    // One right answer made wrong: right falls by one, wrong rises by one.
    e.f.dm.TQZWSonuc.first();
    dorvika::TSnvOgr again(e.f.dm, e.reader, {});
    QVERIFY(again.prepareChange());
    auto* edit = child<QLineEdit>(&again, u"MCevap"_s);
    QString answers = edit->text();
    answers[1] = key[1] == u'A' ? u'B' : u'A';
    edit->setText(answers);
    child<QPushButton>(&again, u"BtnKaydet"_s)->click();
    const QVariantMap second = e.f.resultRow(u"D1"_s, 305);
    QCOMPARE(second.value(u"MD"_s).toInt(), 23);
    QCOMPARE(second.value(u"MY"_s).toInt(), 2);
    QCOMPARE(e.f.resultCount(), 1);

    // On an empty result list there is nothing to change.
    e.f.dm.database().execSql(u"DELETE FROM QZWSonuc"_s);
    e.f.dm.TQZWSonuc.refresh();
    dorvika::TSnvOgr none(e.f.dm, e.reader, {});
    QVERIFY(!none.prepareChange());
    QCOMPARE(MessageBox::lastText(), u"Öncelikle Öğrenci Seçiniz."_s);
}

void TestManualEntry::cancelWritesNothing()
{
    Entry e;
    e.window.prepareNew();
    e.pick(1234);
    e.type(0, u"ABCD"_s);
    child<QPushButton>(&e.window, u"BtnKapat"_s)->click();
    QCOMPARE(e.window.result(), int(QDialog::Rejected));
    QCOMPARE(e.f.resultCount(), 0);
}

void TestManualEntry::readingWindowOpensItAndShowsTheScore()
{
    Fixture f;
    MessageBox::setTestMode(true);
    dorvika::TSnvOku w(f.dm);
    auto* sinif = child<QComboBox>(&w, u"SinifCombo"_s);
    sinif->setCurrentIndex(sinif->findData(u"8"_s));
    QVERIFY(child<db::ui::LookupPicker>(&w, u"SinavCombo"_s)->setValue(u"D1"_s));
    QVERIFY(child<db::ui::LookupPicker>(&w, u"SubeCombo"_s)->setValue(u"A"_s));
    bool opened = false;
    testsupport::whenModalOpens([&](QDialog* d) {
        opened = true;
        QVERIFY(child<db::ui::LookupPicker>(d, u"OgrNoCombo"_s)->setValue(qint64(4711)));
        child<QLineEdit>(d, u"Tcevap"_s)->setText(u"ABCD"_s);
        child<QPushButton>(d, u"BtnKaydet"_s)->click();
    });
    w.RzBitBtn4Click();
    QVERIFY(opened);
    QCOMPARE(f.resultCount(u"OgrNo = 4711"_s), 1);
    QCOMPARE(child<QLabel>(&w, u"OGR"_s)->text(), u"No: 4711\nAd Soyad: MEHMET KAYA"_s);
    QCOMPARE(child<QLabel>(&w, u"TCevap"_s)->text(), u"ABCD"_s);
    QCOMPARE(child<QLabel>(&w, u"TSS"_s)->text(), u"25"_s);
}

void TestManualEntry::readingWindowRefusesWithoutSelection_data()
{
    QTest::addColumn<QString>("sinif");
    QTest::addColumn<bool>("exam");
    QTest::addColumn<QString>("message");
    QTest::newRow("no class") << u"0"_s << false << u"Öncelikle Sınıf Seçiniz."_s;
    QTest::newRow("no exam") << u"8"_s << false << u"Öncelikle Sınav Seçiniz."_s;
    QTest::newRow("no branch") << u"8"_s << true << u"Öncelikle Sınavını Okuyacagımız Şubeyi Seçiniz."_s;
}

void TestManualEntry::readingWindowRefusesWithoutSelection()
{
    QFETCH(QString, sinif);
    QFETCH(bool, exam);
    QFETCH(QString, message);
    Fixture f;
    MessageBox::setTestMode(true);
    dorvika::TSnvOku w(f.dm);
    auto* combo = child<QComboBox>(&w, u"SinifCombo"_s);
    combo->setCurrentIndex(combo->findData(sinif));
    if (exam)
        QVERIFY(child<db::ui::LookupPicker>(&w, u"SinavCombo"_s)->setValue(u"D1"_s));
    w.RzBitBtn4Click();
    w.RzBitBtn3Click();
    QCOMPARE(MessageBox::lastText(), message);
    QVERIFY(!w.findChild<dorvika::TSnvOgr*>());
    QCOMPARE(f.resultCount(), 0);
}

void TestManualEntry::newRecordDropsTheStudentListDown()
{
    Fixture f;
    MessageBox::setTestMode(true);
    f.position(u"D1"_s, 1234);
    dorvika::ReaderVariables stored;
    stored.OkunanOgrNo = u"1234"_s;
    stored.OkunanKT = u"A"_s;
    dorvika::Hesapla(f.dm, stored);
    dorvika::TSnvOku w(f.dm);
    auto* sinif = child<QComboBox>(&w, u"SinifCombo"_s);
    sinif->setCurrentIndex(sinif->findData(u"8"_s));
    QVERIFY(child<db::ui::LookupPicker>(&w, u"SinavCombo"_s)->setValue(u"D1"_s));
    QVERIFY(child<db::ui::LookupPicker>(&w, u"SubeCombo"_s)->setValue(u"A"_s));
    f.dm.TQZWSonuc.first();
    // "Yeni Kayıt" opens the list of students; "Değiştir" shows its student and keeps the list closed.
    for (const bool change : {false, true}) {
        bool listShown = !change;
        bool opened = false;
        testsupport::whenModalOpens([&](QDialog* d) {
            opened = true;
            auto* picker = child<db::ui::LookupPicker>(d, u"OgrNoCombo"_s);
            if (change) {
                QTest::qWait(50);
                listShown = picker->view()->isVisible();
            } else {
                QTRY_VERIFY(picker->view()->isVisible());
                picker->hidePopup();
            }
            d->reject();
        });
        if (change)
            w.RzBitBtn3Click();
        else
            w.RzBitBtn4Click();
        QVERIFY(opened);
        QCOMPARE(listShown, !change);
    }
}

void TestManualEntry::rulerStandsOverTheTypedLetters()
{
    Entry e;
    e.window.prepareNew();
    e.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.window));
    auto* ruler = child<QLabel>(&e.window, u"Ruler"_s);
    QCOMPARE(ruler->text(), u"         1         2         3\n123456789012345678901234567890"_s);
    QStringList misplaced;
    for (const QString& edit : kEdits)
        misplaced << testsupport::misplacedUnderRuler(ruler, child<QLineEdit>(&e.window, edit),
                                                      u"ABCDE"_s.repeated(6));
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(u", "_s)));
}

QTEST_MAIN(TestManualEntry)
#include "TestManualEntry.moc"
