/*
 * Drives the exam list and the exam editor over a temporary database. The tests cover the
 * maximum-score text, which is built from a base, five coefficients and five answer-key lengths.
 * They also cover the list's class filter, the editor's defaults and class presets, save refusals
 * and cancelling, and deleting an exam together with its results. Fixture builds on TempDorvika:
 * it writes rows either through the QzwSnv table object or straight through SQL, then reads stored
 * values back with scalar queries. Modal editors opened by ExamList are handled through
 * whenModalOpens, whose callback runs while the dialog is up, so its checks finish before newExam
 * or changeExam returns. Message boxes are in test mode, so their texts and kinds can be read back
 * through shown() and lastText(), and answers are queued with setNextAnswer.
 */
#include "data/Field.h"
#include "dorvika/TDM.h"
#include "dorvika/TempDorvika.h"
#include "dorvika/exams/ExamEditor.h"
#include "dorvika/exams/ExamList.h"
#include "dorvika/exams/ExamRules.h"
#include "platform/MessageBox.h"
#include "support/widgets/Controls.h"
#include "support/widgets/ModalDriver.h"
#include "support/widgets/Typing.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::MessageBox;
using testsupport::child;
using testsupport::click;
using testsupport::typeInto;

namespace {

struct Fixture : testsupport::TempDorvika
{
    // Adds an exam row through the table object with append, set and post. Only the code and class
    // are set, and other fields such as SinavAdi stay empty, which exitAndFrameCloseCancel relies
    // on.
    void addExam(const QString& code, const QString& sinif)
    {
        db::Table& t = dm.TQzwSnv;
        t.append();
        t.field(u"SinavKd").setString(code);
        t.field(u"Sinif").setString(sinif);
        t.post();
    }

    void addResult(const QString& exam, const QString& sinif, const QString& sube, int ogrNo)
    {
        // Inserts a result row with plain SQL and named parameters; the TQZWSonuc table object is
        // not refreshed afterwards.
        dm.database().execSql(u"INSERT INTO QZWSonuc (SinavKd, Sinif, Sube, OgrNo) VALUES (:e, :c, :b, :n)"_s,
                              {{u"e"_s, exam}, {u"c"_s, sinif}, {u"b"_s, sube}, {u"n"_s, ogrNo}});
    }

    // Runs a one-value query such as a count and turns the value into an int; a null result
    // becomes 0.
    int count(const QString& sql) { return scalar(sql).toInt(); }

    QString storedText(const QString& code, const QString& field)
    {
        // The field name is pasted into the SQL text, so it must be a real column; only the exam
        // code is bound. An unknown code gives a null QVariant and so an empty string.
        return scalar(u"SELECT "_s + field + u" FROM QzwSnv WHERE SinavKd = :k"_s, {{u"k"_s, code}})
            .toString();
    }
};

void pickClass(QWidget* editor, int sinif)
{
    // Picks a class the way a user would. The combo's item data holds the class number as text. If
    // the class is missing, findData gives -1 and the combo is cleared.
    auto* combo = child<QComboBox>(editor, u"SnfCombo"_s);
    const int index = combo->findData(QString::number(sinif));
    combo->setCurrentIndex(index);
    // activated is emitted by hand because setCurrentIndex only emits currentIndexChanged, and the
    // editor reacts to activated.
    emit combo->activated(index);
}

} // namespace

class TestExamWindows final : public QObject
{
    Q_OBJECT

private slots:
    void maxScoreText_data();
    void maxScoreText();
    void classFilter();
    void newExamStartsWithDefaultsAndUpperCases();
    void classPresets();
    void rulerStandsOverTheKeyLetters();
    void editorMaxScoreFollowsTheBoxes();
    void saveRefusals();
    void changeOnAnEmptyListCreatesInChangeMode();
    void exitAndFrameCloseCancel();
    void deleteExamWithResults();
    void deleteIsOneTransaction();
};

void TestExamWindows::maxScoreText_data()
{
    QTest::addColumn<QString>("taban");
    QTest::addColumn<QString>("coef");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("ending");
    // A base of 100 plus five subjects of 20 questions at coefficient 2 gives 100 + 5 × 20 × 2 =
    // 300, written with a decimal comma and three decimals.
    QTest::newRow("base 100, coefficients 2, 20 questions") << u"100"_s << u"2"_s << 20 << u"=300,000"_s;
    // 0.5 × 3 questions × 5 subjects = 7.5.
    QTest::newRow("decimal coefficients") << u"0"_s << u"0,5"_s << 3 << u"=7,500"_s;
    // An empty base and empty coefficients count as 0, so 20 questions still give 0.
    QTest::newRow("empty numbers count 0") << QString() << QString() << 20 << u"=0,000"_s;
    // 0.0005 rounded to three decimals goes away from zero, to 0.001.
    QTest::newRow("thousandth rounds half away from zero") << u"0,0005"_s << u"0"_s << 1 << u"=0,001"_s;
}

void TestExamWindows::maxScoreText()
{
    QFETCH(QString, taban);
    QFETCH(QString, coef);
    QFETCH(int, questions);
    QFETCH(QString, ending);
    // The same coefficient and question count go to all five subjects, after the base; every row
    // checks only the ending.
    dorvika::MaxScoreInput in{taban,     coef,      coef,      coef,      coef,     coef,
                              questions, questions, questions, questions, questions};
    QVERIFY2(dorvika::maxScoreText(in).endsWith(ending), qPrintable(dorvika::maxScoreText(in)));

    // Only the first row also checks the whole text, including the \r breaks between subjects.
    if (QTest::currentDataTag() == QByteArray("base 100, coefficients 2, 20 questions")) {
        QCOMPARE(
            dorvika::maxScoreText(in),
            u"MAX PUAN :(100+(Türkçe Net x 2)+\r(MAT. Net x 2)+\r(FEN/H.Bil. Net x 2)+\r(Sos. Net x 2)+\r"
            "(İngilizce. Net x 2)=300,000"_s);
    }
}

void TestExamWindows::classFilter()
{
    Fixture f;
    f.addExam(u"S3"_s, u"3"_s);
    f.addExam(u"S5"_s, u"5"_s);
    // A filter left by another window is lifted when the list opens.
    f.dm.TQzwSnv.setFilter(u"Sinif ='5'"_s);
    f.dm.TQzwSnv.setFiltered(true);
    dorvika::ExamList list(f.dm);
    QCOMPARE(f.dm.TQzwSnv.recordCount(), 2);
    // With no class chosen, the combo shows its prompt item.
    QCOMPARE(list.classCombo()->currentText(), u"Sınıf Seçiniz."_s);
    QCOMPARE(list.grid()->model()->headerData(0, Qt::Horizontal).toString(), u"Kod"_s);
    // A column the window names no title for gets a readable one, not the field's name.
    QCOMPARE(list.grid()->model()->headerData(3, Qt::Horizontal).toString(), u"Sınıf"_s);

    // Choosing a class by its visible text filters the shared table, which the grid reads, down to
    // the one exam of class 3.
    list.classCombo()->setCurrentIndex(list.classCombo()->findText(u"3. Sınıf"_s));
    QCOMPARE(f.dm.TQzwSnv.recordCount(), 1);
    QCOMPARE(f.dm.TQzwSnv.field(u"SinavKd").asString(), u"S3"_s);
    QCOMPARE(list.grid()->model()->rowCount(), 1);
    // The item whose data is "0" is the prompt; choosing it lifts the filter again, as the count
    // of 2 shows.
    list.classCombo()->setCurrentIndex(list.classCombo()->findData(u"0"_s));
    QCOMPARE(f.dm.TQzwSnv.recordCount(), 2);
}

void TestExamWindows::newExamStartsWithDefaultsAndUpperCases()
{
    Fixture f;
    dorvika::ExamList list(f.dm);
    bool checked = false;
    // The callback checks the defaults of a new exam, fills in the boxes and saves.
    testsupport::whenModalOpens([&](QDialog* d) {
        QCOMPARE(child<QLabel>(d, u"Durum"_s)->text(), u"Yeni"_s);
        // RzDBEdit7 shows the default 3, which ends up in the DY column.
        QCOMPARE(child<QLineEdit>(d, u"RzDBEdit7"_s)->text(), u"3"_s);
        QCOMPARE(child<QLineEdit>(d, u"SinavKd"_s)->text(), QString());
        QCOMPARE(child<QLineEdit>(d, u"RzDBEdit1"_s)->text(), QString());
        QCOMPARE(child<QLineEdit>(d, u"SinavTar"_s)->text(), QString());
        QCOMPARE(child<QLabel>(d, u"LPuan"_s)->text(), u"Max Puan:"_s);
        QCOMPARE(d->windowTitle(), u"SnvAlt"_s);
        typeInto(d, u"SinavKd"_s, u"dn1"_s);
        typeInto(d, u"SinavAdi"_s, u"ilk deneme ışık"_s);
        typeInto(d, u"SinavTar"_s, u"15.03.2026"_s);
        typeInto(d, u"TACevap"_s, u"abcd"_s);
        typeInto(d, u"RzDBEdit2"_s, u"2,5"_s);
        // Lower case typed into the code box shows in capitals at once.
        QCOMPARE(child<QLineEdit>(d, u"SinavKd"_s)->text(), u"DN1"_s);
        click(d, u"BtnKaydet"_s);
        // checked stays false if the dialog was still visible, or if a failed comparison returned
        // early from the callback.
        checked = !d->isVisible();
    });
    list.newExam();
    QVERIFY(checked);
    QVERIFY(MessageBox::shown().isEmpty());
    // The name is upper-cased with Turkish rules: i becomes İ and ı becomes I.
    QCOMPARE(f.storedText(u"DN1"_s, u"SinavAdi"_s), u"İLK DENEME IŞIK"_s);
    QCOMPARE(f.storedText(u"DN1"_s, u"DY"_s), u"3"_s);
    QCOMPARE(f.storedText(u"DN1"_s, u"TurkceA"_s), u"ABCD"_s);
    // The date typed as dd.MM.yyyy is stored as yyyy-MM-dd.
    QCOMPARE(f.storedText(u"DN1"_s, u"SinavTar"_s), u"2026-03-15"_s);
    // The base box left empty stores an empty value, not 0.
    QVERIFY(f.storedText(u"DN1"_s, u"Taban"_s).isEmpty());
    // The decimal comma in 2,5 is read as 2.5 into TK.
    QCOMPARE(f.scalar(u"SELECT TK FROM QzwSnv"_s).toDouble(), 2.5);
    // After a save the table is back in browse mode, not left inserting.
    QCOMPARE(f.dm.TQzwSnv.state(), db::State::Browse);
}

void TestExamWindows::rulerStandsOverTheKeyLetters()
{
    Fixture f;
    dorvika::ExamList list(f.dm);
    QStringList misplaced;
    // Each booklet has a ruler label whose last line holds 30 digits. For every answer box, the
    // test takes a point a quarter of the way into digit n and checks that the box puts its cursor
    // at character n there.
    testsupport::whenModalOpens([&](QDialog* d) {
        // Widths and positions are only final once the dialog is exposed on screen.
        QVERIFY(QTest::qWaitForWindowExposed(d));
        for (const QString& booklet : {u"A"_s, u"B"_s}) {
            auto* ruler = child<QLabel>(d, u"Cetvel"_s + booklet);
            const QString digits = ruler->text().split(u'\n').last();
            QCOMPARE(digits.size(), 30);
            const QFontMetrics fm(ruler->font());
            for (const QString& box : {u"T"_s, u"M"_s, u"I"_s}) {
                auto* edit = child<QLineEdit>(d, box + booklet + u"Cevap"_s);
                // 40 letters is more than the ruler's 30, so every position has a character under
                // it; putting the cursor at 0 keeps the text from scrolling.
                edit->setText(u"ABCDE"_s.repeated(8));
                edit->setCursorPosition(0);
                // A quarter into ruler digit n lies over character n of the box.
                for (int n = 0; n < digits.size(); ++n) {
                    // For example, with digits 8 pixels wide, digit 2 starts at 16, so the point
                    // is 16 + 2 = 18 pixels past the ruler's contents edge.
                    const int x = ruler->contentsRect().left() + fm.horizontalAdvance(digits.left(n)) +
                                  fm.horizontalAdvance(digits.at(n)) / 4;
                    // The point is mapped through global coordinates because the ruler and the box
                    // are different widgets.
                    const QPoint inBox = edit->mapFromGlobal(ruler->mapToGlobal(QPoint(x, 0)));
                    if (edit->cursorPositionAt(QPoint(inBox.x(), edit->height() / 2)) != n)
                        misplaced << box + booklet + u' ' + QString::number(n + 1);
                }
            }
        }
        click(d, u"BtnKapat"_s);
    });
    list.newExam();
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(u", "_s)));
}

void TestExamWindows::classPresets()
{
    Fixture f;
    db::Table& presets = f.dm.TQZWFormul;
    // Class 8's preset values are read first, so the expected numbers come from the database
    // rather than from constants in the test.
    QVERIFY(presets.locate(u"Sinif"_s, {u"8"_s}));
    const double taban = presets.field(u"Taban").asFloat();
    const double sk = presets.field(u"SK").asFloat();
    const double fk = presets.field(u"FK").asFloat();
    // Class 2 loses its preset: picking it then changes none of the constants.
    f.dm.database().execSql(u"DELETE FROM QZWFormul WHERE Sinif = '2'"_s);
    // refresh lets the table object see the row that plain SQL removed.
    presets.refresh();

    // The editor works on the current record of QzwSnv, so a row is put into insert mode first.
    f.dm.TQzwSnv.append();
    dorvika::ExamEditor editor(f.dm);
    editor.setMode(u"Yeni"_s);
    typeInto(&editor, u"SinavKd"_s, u"P8"_s);
    // Picking class 8 copies its preset Taban, SK and FK into the exam row and the boxes.
    pickClass(&editor, 8);
    QCOMPARE(f.dm.TQzwSnv.field(u"Sinif").asString(), u"8"_s);
    QCOMPARE(f.dm.TQzwSnv.field(u"Taban").asFloat(), taban);
    QCOMPARE(f.dm.TQzwSnv.field(u"SK").asFloat(), sk);
    QCOMPARE(f.dm.TQzwSnv.field(u"FK").asFloat(), fk);
    // floatText gives the expected box text the same number formatting the editor uses.
    QCOMPARE(child<QLineEdit>(&editor, u"RzDBEdit1"_s)->text(), db::floatText(taban));
    // What was typed before the pick stays.
    QCOMPARE(child<QLineEdit>(&editor, u"SinavKd"_s)->text(), u"P8"_s);
    QVERIFY(editor.maxScoreText().startsWith(u"MAX PUAN :("_s + db::floatText(taban)));

    typeInto(&editor, u"RzDBEdit1"_s, u"55"_s);
    // Class 2 now has no preset, so the typed base of 55 and the earlier SK survive the pick, and
    // no message appears.
    pickClass(&editor, 2);
    QCOMPARE(f.dm.TQzwSnv.field(u"Sinif").asString(), u"2"_s);
    QCOMPARE(f.dm.TQzwSnv.field(u"Taban").asFloat(), 55.0);
    QCOMPARE(f.dm.TQzwSnv.field(u"SK").asFloat(), sk);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestExamWindows::editorMaxScoreFollowsTheBoxes()
{
    Fixture f;
    // Without a setMode call, the editor still follows the appended row.
    f.dm.TQzwSnv.append();
    dorvika::ExamEditor editor(f.dm);
    typeInto(&editor, u"RzDBEdit1"_s, u"100"_s);
    for (int i = 2; i <= 6; ++i)
        typeInto(&editor, u"RzDBEdit"_s + QString::number(i), u"2"_s);
    // 20 answers per subject, coefficients of 2 and a base of 100 give 100 + 5 × 20 × 2 = 300.
    const QString key20 = u"ABCDABCDABCDABCDABCD"_s;
    for (const char* box : {"TACevap", "MACevap", "FACevap", "SACevap", "IACevap"})
        typeInto(&editor, QLatin1String(box), key20);
    QVERIFY2(editor.maxScoreText().endsWith(u"=300,000"_s), qPrintable(editor.maxScoreText()));
    // Booklet B plays no part; a blank inside a key counts as a question.
    typeInto(&editor, u"TBCevap"_s, key20 + key20);
    QVERIFY(editor.maxScoreText().endsWith(u"=300,000"_s));
    // A key with a space inside is 21 characters long, so one more question at coefficient 2 gives
    // 302.
    typeInto(&editor, u"TACevap"_s, u"ABCDABCDAB CDABCDABCD"_s);
    QVERIFY2(editor.maxScoreText().endsWith(u"=302,000"_s), qPrintable(editor.maxScoreText()));
    // The score label wraps onto several lines.
    QVERIFY(child<QLabel>(&editor, u"LPuan"_s)->text().contains(u'\n'));
}

void TestExamWindows::saveRefusals()
{
    Fixture f;
    f.addExam(u"USED"_s, u"3"_s);
    f.addExam(u"MINE"_s, u"5"_s);

    // A new exam without a code.
    f.dm.TQzwSnv.append();
    {
        dorvika::ExamEditor editor(f.dm);
        editor.setMode(u"Yeni"_s);
        editor.show();
        editor.save();
        QCOMPARE(MessageBox::lastText(), u"Lütfen Öncelikle Sinav Bilgilerini Doldurunuz."_s);
        QVERIFY(editor.isVisible());
        QCOMPARE(f.dm.TQzwSnv.state(), db::State::Insert);

        // A code another exam of another class uses.
        MessageBox::clearShown();
        // "used" is upper-cased to USED, which is already in use, so saving is refused.
        typeInto(&editor, u"SinavKd"_s, u"used"_s);
        editor.save();
        QCOMPARE(MessageBox::lastText(),
                 u"İlgili Sınav kodu Daha Önce Kullanılmış.\n Lütfen Sınav Kodunuzu Değiştiriniz."_s);
        QVERIFY(editor.isVisible());
        QCOMPARE(f.count(u"SELECT count(*) FROM QzwSnv"_s), 2);

        // A number box holding no number.
        MessageBox::clearShown();
        typeInto(&editor, u"SinavKd"_s, u"NEW"_s);
        // "1,2,3" cannot be read as a number, which gives exactly one critical message.
        typeInto(&editor, u"RzDBEdit1"_s, u"1,2,3"_s);
        editor.save();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().kind, MessageBox::Kind::Critical);
        QVERIFY(editor.isVisible());
        QCOMPARE(f.count(u"SELECT count(*) FROM QzwSnv"_s), 2);
        // Cancelling puts the table back into browse mode without a new row.
        editor.reject();
    }
    QCOMPARE(f.dm.TQzwSnv.state(), db::State::Browse);
    QCOMPARE(f.count(u"SELECT count(*) FROM QzwSnv"_s), 2);

    // A change to a used code is refused too (codes stay unique); keeping its own code is fine.
    QVERIFY(f.dm.TQzwSnv.locate(u"SinavKd"_s, {u"MINE"_s}));
    f.dm.TQzwSnv.edit();
    {
        dorvika::ExamEditor editor(f.dm);
        editor.setMode(u"Değiştir"_s);
        editor.show();
        MessageBox::clearShown();
        // USED belongs to another row, so renaming MINE to it is refused and only one USED row
        // remains.
        typeInto(&editor, u"SinavKd"_s, u"USED"_s);
        editor.save();
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(editor.isVisible());
        QCOMPARE(f.count(u"SELECT count(*) FROM QzwSnv WHERE SinavKd = 'USED'"_s), 1);

        MessageBox::clearShown();
        // Keeping its own code passes the uniqueness check, and the new name is saved upper-cased.
        typeInto(&editor, u"SinavKd"_s, u"MINE"_s);
        typeInto(&editor, u"SinavAdi"_s, u"yeni ad"_s);
        editor.save();
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(!editor.isVisible());
    }
    QCOMPARE(f.storedText(u"MINE"_s, u"SinavAdi"_s), u"YENİ AD"_s);
}

void TestExamWindows::changeOnAnEmptyListCreatesInChangeMode()
{
    Fixture f;
    dorvika::ExamList list(f.dm);
    // With no exam in the list, changeExam still opens the editor in change mode, yet the default
    // DY of a new exam is not filled in.
    testsupport::whenModalOpens([&](QDialog* d) {
        QCOMPARE(child<QLabel>(d, u"Durum"_s)->text(), u"Değiştir"_s);
        QCOMPARE(child<QLineEdit>(d, u"RzDBEdit7"_s)->text(), QString());
        typeInto(d, u"SinavKd"_s, u"C1"_s);
        click(d, u"BtnKaydet"_s);
    });
    list.changeExam();
    // One row is created although the mode says change.
    QCOMPARE(f.count(u"SELECT count(*) FROM QzwSnv"_s), 1);
    QVERIFY(f.storedText(u"C1"_s, u"DY"_s).isEmpty());
}

void TestExamWindows::exitAndFrameCloseCancel()
{
    Fixture f;
    f.addExam(u"KEEP"_s, u"4"_s);
    dorvika::ExamList list(f.dm);
    // BtnKapat on a new exam throws it away.
    testsupport::whenModalOpens([&](QDialog* d) {
        typeInto(d, u"SinavKd"_s, u"GONE"_s);
        click(d, u"BtnKapat"_s);
    });
    list.newExam();
    // Closing the window frame cancels the change as well.
    testsupport::whenModalOpens([&](QDialog* d) {
        typeInto(d, u"SinavAdi"_s, u"değişmeyecek"_s);
        d->close();
    });
    list.changeExam();
    QCOMPARE(f.count(u"SELECT count(*) FROM QzwSnv"_s), 1);
    // Only KEEP exists, and its name was not saved.
    QVERIFY(f.storedText(u"KEEP"_s, u"SinavAdi"_s).isEmpty());
    QCOMPARE(f.dm.TQzwSnv.state(), db::State::Browse);
}

void TestExamWindows::deleteExamWithResults()
{
    Fixture f;
    f.addExam(u"D1"_s, u"8"_s);
    f.addExam(u"D2"_s, u"8"_s);
    f.addResult(u"D1"_s, u"8"_s, u"A"_s, 1);
    // D1 also has a result in class 7; deleting D1 removes that one too, so results are matched by
    // exam code alone.
    f.addResult(u"D1"_s, u"7"_s, u"B"_s, 2);
    f.addResult(u"D2"_s, u"8"_s, u"A"_s, 1);
    dorvika::ExamList list(f.dm);
    // deleteExam acts on the table's current row, so the cursor is put on D1.
    QVERIFY(f.dm.TQzwSnv.locate(u"SinavKd"_s, {u"D1"_s}));

    // Answering No leaves both tables untouched.
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    list.deleteExam();
    QCOMPARE(MessageBox::lastText(), u"D1 Nolu Sınav Kayıtları Tümüyle Silinecek Eminmisiniz."_s);
    QCOMPARE(MessageBox::shown().last().kind, MessageBox::Kind::Question);
    QCOMPARE(f.count(u"SELECT count(*) FROM QzwSnv"_s), 2);
    QCOMPARE(f.count(u"SELECT count(*) FROM QZWSonuc"_s), 3);

    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    list.deleteExam();
    QCOMPARE(f.count(u"SELECT count(*) FROM QzwSnv WHERE SinavKd = 'D1'"_s), 0);
    QCOMPARE(f.count(u"SELECT count(*) FROM QZWSonuc WHERE SinavKd = 'D1'"_s), 0);
    // D2's result, with the same class and branch, stays.
    QCOMPARE(f.count(u"SELECT count(*) FROM QZWSonuc WHERE SinavKd = 'D2'"_s), 1);
    QCOMPARE(f.count(u"SELECT count(*) FROM QzwSnv"_s), 1);

    // Empty list: no question at all.
    f.dm.TQzwSnv.setFilter(u"Sinif ='1'"_s);
    f.dm.TQzwSnv.setFiltered(true);
    MessageBox::clearShown();
    list.deleteExam();
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestExamWindows::deleteIsOneTransaction()
{
    Fixture f;
    f.addExam(u"D1"_s, u"8"_s);
    f.addResult(u"D1"_s, u"8"_s, u"A"_s, 1);
    // The exam row cannot be deleted: the results deleted before it must come back.
    f.dm.database().execSql(
        u"CREATE TRIGGER keep_exams BEFORE DELETE ON QzwSnv BEGIN SELECT RAISE(ABORT, 'locked'); END"_s);
    dorvika::ExamList list(f.dm);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    list.deleteExam();
    QCOMPARE(MessageBox::shown().last().kind, MessageBox::Kind::Critical);
    QCOMPARE(f.count(u"SELECT count(*) FROM QzwSnv"_s), 1);
    QCOMPARE(f.count(u"SELECT count(*) FROM QZWSonuc"_s), 1);
}

QTEST_MAIN(TestExamWindows)
#include "TestExamWindows.moc"
