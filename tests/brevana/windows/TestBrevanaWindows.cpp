// Brevana's windows offscreen: the reading window's guards, filters and buttons, reading a folder of generated
// sheets, manual entry, and the exam list and editor.
#include "app/reading/ReadingWidgets.h"
#include "brevana/TempBrevana.h"
#include "brevana/windows/LessonSheetPhotos.h"
#include "brevana/exams/ExamRules.h"
#include "brevana/exams/ExamWindows.h"
#include "brevana/manual/SnvOgr.h"
#include "brevana/reading/SnvOku.h"
#include "data/Field.h"
#include "data/ui/LookupPicker.h"
#include "omr/FolderFrameSource.h"
#include "omr/SheetLayout.h"
#include "sheets/SheetGenerator.h"
#include "support/widgets/Controls.h"
#include "support/widgets/Layout.h"
#include "support/widgets/ModalDriver.h"

#include <opencv2/imgcodecs.hpp>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::MessageBox;
using platform::SoundPlayer;
using testsupport::child;
using testsupport::TempBrevana;

namespace {

using State = app::ReadingWindowBase::ReadingState;

// Holds one reading window over a fresh TempBrevana. t is declared before w, so w is built on a
// data module and folder that already exist. editor is declared before w too, and w's callback
// calls it through this, so a test can swap the editor's behaviour after the window is built.
struct Reading
{
    TempBrevana t;
    int editorOpened = 0;
    // By default, opening the key editor only counts how many times it was opened.
    std::function<void(QWidget*)> editor = [this](QWidget*) { ++editorOpened; };
    // The callback calls the member editor at call time rather than keeping a copy, which is what
    // makes reassigning r.editor take effect.
    brevana::TSnvOku w{t.dm, t.dir.path(), [this](QWidget* p) { editor(p); }};

    void pickLesson(const QString& lesson)
    {
        // QVERIFY leaves only this helper on failure; the failure is still recorded against the
        // running test.
        QVERIFY(child<db::ui::LookupPicker>(&w, u"Ders"_s)->setValue(lesson));
    }
    void pickExam(const QString& code)
    {
        QVERIFY(child<db::ui::LookupPicker>(&w, u"Sinavkd"_s)->setValue(code));
    }
    QString label(const QString& name) { return child<QLabel>(&w, name)->text(); }
    // Counts every stored result with SQL, whatever filters the window's datasets have.
    int rows() { return t.scalar(u"SELECT COUNT(*) FROM SnvSonuc"_s).toInt(); }
};

std::unique_ptr<omr::FrameSource> folderSource(const QString& path)
{
    return std::make_unique<omr::FolderFrameSource>(path);
}

// Wraps the photo writer so that a file which cannot be written fails the current test.
void writeSheets(const QString& folder, const QList<std::pair<int, QString>>& sheets)
{
    QVERIFY(testsupport::writeLessonSheets(folder, sheets));
}

} // namespace

class TestBrevanaWindows final : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test slot, so lastText, shown and played only report what that test did.
    void init()
    {
        MessageBox::clearShown();
        SoundPlayer::clearPlayed();
    }
    void startNeedsLessonThenExam();
    void startWithoutKeyOpensTheEditorAndStaysIdle();
    void lessonChangeClearsTheExamAndStopsReading();
    void readsAFolderOfSheets();
    void deleteAllRemovesOnlyThatLessonAndExam();
    void deleteOneAsksAndNeedsARow();
    void closeLiftsTheFilters();
    void manualEntryShowsKeysAndScores();
    void manualEntryRefusesWithoutStudent();
    void changeOpensWithTheStoredAnswers();
    void cancelStoresNothing();
    void examEditorRules();
    void deleteExamRemovesItsResultsOnly();
    void readingWindowFitsTheScreenAndKeepsItsLayout();
    void rulersStandOverTheLetters();
    void newRecordDropsTheStudentListDown();
};

// The start button checks the lesson first, then the exam, and starts no timer while either is
// missing.
void TestBrevanaWindows::startNeedsLessonThenExam()
{
    Reading r;
    r.w.BaslaClick();
    QCOMPARE(MessageBox::lastText(), u"Öncelikle Ders Seçiniz."_s);
    QCOMPARE(r.w.readingState(), State::CameraOff);
    r.pickLesson(u"Matematik"_s);
    r.w.BaslaClick();
    QCOMPARE(MessageBox::lastText(), u"Öncelikle Sınav Seçiniz."_s);
    QVERIFY(!r.w.timer1().isActive());
}

// An exam with empty keys: picking it warns straight away, and starting opens the key editor
// rather than reading.
void TestBrevanaWindows::startWithoutKeyOpensTheEditorAndStaysIdle()
{
    Reading r;
    r.t.addExam(u"Matematik"_s, u"BOS"_s, QString(), QString(), QString(), QString(), 0, 100);
    r.pickLesson(u"Matematik"_s);
    r.pickExam(u"BOS"_s);
    QCOMPARE(MessageBox::lastText(), brevana::missingKeyMessage());
    QTemporaryDir photos;
    writeSheets(photos.path(), {{1234, u"AB"_s}});
    r.w.setFrameSource(folderSource(photos.path()));
    r.w.BaslaClick();
    QCOMPARE(r.editorOpened, 1);
    QCOMPARE(r.w.readingState(), State::CameraOff);
    QVERIFY(!r.w.timer1().isActive());
    // Once the editor stores a key, reading starts.
    r.editor = [&](QWidget*) {
        ++r.editorOpened;
        r.t.dm.TSnvTanim.field(u"CevapA").setString(u"ABCD"_s);
        r.t.dm.TSnvTanim.post();
    };
    r.w.BaslaClick();
    QCOMPARE(r.editorOpened, 2);
    QCOMPARE(r.w.readingState(), State::Reading);
    QCOMPARE(r.label(u"LDcevap"_s), u"ABCD"_s);
}

// Starts reading, then changes the lesson while reading is running.
void TestBrevanaWindows::lessonChangeClearsTheExamAndStopsReading()
{
    Reading r;
    QTemporaryDir photos;
    writeSheets(photos.path(), {{1234, u"AB"_s}});
    r.w.setFrameSource(folderSource(photos.path()));
    r.pickLesson(u"Matematik"_s);
    r.pickExam(u"M1"_s);
    QCOMPARE(r.w.windowTitle(), u"Matematik Dersi - M1 Sınavı Sınavı"_s);
    r.w.BaslaClick();
    QCOMPARE(r.w.readingState(), State::Reading);
    r.pickLesson(u"Fen Bilimleri"_s);
    QVERIFY(r.w.examChoice().examCode.isEmpty());
    // The lesson change clears the exam and stops the read timer, but the state goes back to
    // CameraOn, not CameraOff.
    QCOMPARE(r.w.readingState(), State::CameraOn);
    QVERIFY(!r.w.timer1().isActive());
    // The exam definitions are then filtered to the new lesson.
    QCOMPARE(r.t.dm.TSnvTanim.filter(), u"Ders ='Fen Bilimleri'"_s);
    r.w.BaslaClick();
    QCOMPARE(MessageBox::lastText(), u"Öncelikle Sınav Seçiniz."_s);
}

// Reads two generated sheets one tick at a time: a known student, then a number with no student.
void TestBrevanaWindows::readsAFolderOfSheets()
{
    Reading r;
    QTemporaryDir photos;
    // 1234: 30 right, 10 wrong of key A (all "A"): 30 - 10/4 = 27.50, 68.75 %. 9999 is nobody.
    writeSheets(photos.path(), {{1234, QString(30, u'A') + QString(10, u'B')}, {9999, QString(40, u'A')}});
    // An empty ses/iyi.wav is made, so that there is a file to play; exactly one sound must be
    // recorded after the first sheet.
    QDir().mkpath(r.t.dir.path() + u"/ses"_s);
    QFile sound(r.t.dir.path() + u"/ses/iyi.wav"_s);
    QVERIFY(sound.open(QIODevice::WriteOnly));
    sound.close();
    r.w.setFrameSource(folderSource(photos.path()));
    r.w.FormShow();
    child<QSpinBox>(&r.w, u"MinOkuma"_s)->setValue(25);
    child<QSpinBox>(&r.w, u"CiftFark"_s)->setValue(40);
    r.pickLesson(u"Matematik"_s);
    r.pickExam(u"M1"_s);
    r.w.BaslaClick();
    QCOMPARE(r.w.readingState(), State::Reading);
    // Drives one read tick by hand instead of waiting for the timer.
    r.w.Timer1Timer();
    // On failure, the last message box text is shown as the reason.
    QVERIFY2(child<app::Led>(&r.w, u"Led"_s)->isOn(), qPrintable(MessageBox::lastText()));
    QCOMPARE(r.label(u"LOgrNo"_s), u"1234"_s);
    QCOMPARE(r.label(u"LOgrAd"_s), u"AYŞE\nYILMAZ"_s);
    QCOMPARE(r.label(u"LSube"_s), u"7/A"_s);
    QCOMPARE(r.label(u"LSoruS"_s), u"40"_s);
    QCOMPARE(r.label(u"LDogru"_s), u"30"_s);
    QCOMPARE(r.label(u"LYanlis"_s), u"10"_s);
    // The comma is swapped for a dot, so the check holds whatever decimal separator the locale
    // uses.
    QCOMPARE(r.label(u"LNet"_s).replace(u',', u'.'), u"27.50"_s);
    QCOMPARE(r.label(u"LYuzde"_s).replace(u',', u'.'), u"68.75"_s);
    QCOMPARE(r.label(u"LKontrol"_s), QString(30, u'D') + QString(10, u'Y'));
    QCOMPARE(SoundPlayer::played().size(), 1);
    QVERIFY(!child<app::ImageView>(&r.w, u"ImageEn3"_s)->isEmpty());
    QCOMPARE(r.rows(), 1);
    // Moves the folder source on to the second photo before the next tick.
    static_cast<omr::FolderFrameSource*>(r.w.frameSource())->advance();
    r.w.Timer1Timer();
    // An unknown number shows this text and stores nothing, so the row count stays at 1.
    QCOMPARE(r.label(u"LOgrAd"_s), u"9999 Nolu Öğrenci\n Bu Sınfta Bulunamadı"_s);
    QCOMPARE(r.rows(), 1);
}

// Rows for Matematik/M1 (two of them), Fen Bilimleri/M1 and Matematik/M2. Answering No keeps all
// 4; Yes removes only the two Matematik/M1 rows, leaving 2.
void TestBrevanaWindows::deleteAllRemovesOnlyThatLessonAndExam()
{
    Reading r;
    // The same exam code in another lesson, to show the delete also matches on the lesson.
    r.t.addExam(u"Fen Bilimleri"_s, u"M1"_s, u"ABC"_s, {}, {}, {}, 0, 100);
    r.t.exec(u"INSERT INTO SnvSonuc (Ders, SinavKd, OgrNo, Sube) VALUES ('Matematik', 'M1', 1, 'A'), "
             "('Matematik', 'M1', 2, 'B'), ('Fen Bilimleri', 'M1', 1, 'A'), ('Matematik', 'M2', 1, 'A')"_s);
    r.pickLesson(u"Matematik"_s);
    r.pickExam(u"M1"_s);
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    r.w.RzBitBtn6Click();
    QCOMPARE(MessageBox::lastText(), u"M1Nolu Sınavda TÜM Öğrenciler Silinecek Eminmisiniz ?"_s);
    QCOMPARE(r.rows(), 4);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    r.w.RzBitBtn6Click();
    QCOMPARE(r.rows(), 2);
    QCOMPARE(r.t.scalar(u"SELECT COUNT(*) FROM SnvSonuc WHERE Ders = 'Matematik' AND SinavKd = 'M1'"_s).toInt(), 0);
}

// With no current result row, the button asks nothing. With a row it asks by the student's name,
// and only Yes deletes.
void TestBrevanaWindows::deleteOneAsksAndNeedsARow()
{
    Reading r;
    r.pickLesson(u"Matematik"_s);
    r.pickExam(u"M1"_s);
    r.w.RzBitBtn5Click(); // no row: nothing asked
    QCOMPARE(MessageBox::shown().size(), 0);
    r.t.exec(u"INSERT INTO SnvSonuc (Ders, SinavKd, OgrNo, Ad, Soyad) VALUES ('Matematik', 'M1', 1234, 'AYŞE', "
             "'YILMAZ')"_s);
    // The row went in through SQL, so the dataset is refreshed to hold it before the button is
    // pressed.
    r.t.dm.TSnvSonuc.refresh();
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    r.w.RzBitBtn5Click();
    QCOMPARE(MessageBox::lastText(), u"AYŞE YILMAZ Adlı Öğrencinin Sınav Kaydı Silinecek Eminmisiniz ?"_s);
    QCOMPARE(r.rows(), 1);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    r.w.RzBitBtn5Click();
    QCOMPARE(r.rows(), 0);
}

// Closing lifts the filters on students and results but leaves the exam definitions filtered.
void TestBrevanaWindows::closeLiftsTheFilters()
{
    Reading r;
    r.pickLesson(u"Matematik"_s);
    r.pickExam(u"M1"_s);
    r.t.dm.Togrenci.setFilter(u"Sube = 'A'"_s);
    r.t.dm.Togrenci.setFiltered(true);
    r.w.reject();
    QVERIFY(!r.t.dm.Togrenci.filtered());
    QVERIFY(!r.t.dm.TSnvSonuc.filtered());
    QVERIFY(r.t.dm.TSnvTanim.filtered());
}

// Manual entry over Matematik/M1. The new sheet shows key A. Choosing C swaps in key C. Picking
// student 1300 shows the name. "ccc" is saved as "CCC" with 3 right, the scoring callback runs
// once, and the reader keeps booklet C.
void TestBrevanaWindows::manualEntryShowsKeysAndScores()
{
    TempBrevana t;
    QVERIFY(t.dm.TSnvTanim.locate(u"Ders;SinavKd"_s, {QVariant(u"Matematik"_s), QVariant(u"M1"_s)}));
    brevana::ReaderVariables reader;
    int scored = 0;
    brevana::TSnvOgr w(t.dm, reader, {u"Matematik"_s, u"M1"_s}, [&](const brevana::HesaplaResult&) { ++scored; });
    w.prepareNew();
    QCOMPARE(child<QLineEdit>(&w, u"Edit1"_s)->text(), QString(40, u'A'));
    auto* kt = child<QComboBox>(&w, u"KTCombo"_s);
    kt->setCurrentText(u"C"_s);
    w.KTComboCloseUp();
    QCOMPARE(child<QLineEdit>(&w, u"Edit1"_s)->text(), QString(40, u'C'));
    QVERIFY(child<db::ui::LookupPicker>(&w, u"OgrNoCombo"_s)->setValue(qint64(1300)));
    QCOMPARE(child<QLabel>(&w, u"Label2"_s)->text(), u"Öğrenci Adı: MEHMET"_s);
    child<QLineEdit>(&w, u"Edit2"_s)->setText(u"ccc"_s);
    testsupport::click(&w, u"BtnKaydet"_s);
    QCOMPARE(scored, 1);
    QCOMPARE(t.scalar(u"SELECT KT FROM SnvSonuc WHERE OgrNo = 1300"_s).toString(), u"C"_s);
    QCOMPARE(t.scalar(u"SELECT Cevap FROM SnvSonuc WHERE OgrNo = 1300"_s).toString(), u"CCC"_s);
    QCOMPARE(t.scalar(u"SELECT D FROM SnvSonuc WHERE OgrNo = 1300"_s).toInt(), 3);
    QCOMPARE(reader.OkunanKT, u"C"_s);
}

// Saving with answers but no student warns and stores no row.
void TestBrevanaWindows::manualEntryRefusesWithoutStudent()
{
    TempBrevana t;
    brevana::ReaderVariables reader;
    brevana::TSnvOgr w(t.dm, reader, {u"Matematik"_s, u"M1"_s}, {});
    w.prepareNew();
    child<QLineEdit>(&w, u"Edit2"_s)->setText(u"AAAA"_s);
    testsupport::click(&w, u"BtnKaydet"_s);
    QCOMPARE(MessageBox::lastText(), u"Öncelikle Öğrenci Seçiniz."_s);
    QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvSonuc"_s).toInt(), 0);
}

// Scores student 77 on booklet B with "BBa" (2 right, 1 wrong), then opens the change dialog on
// that row. The dialog must show key B, the stored answers as stored, the booklet and the name,
// and saving again must leave the counts and the single row as they were.
void TestBrevanaWindows::changeOpensWithTheStoredAnswers()
{
    Reading r;
    r.pickLesson(u"Matematik"_s);
    r.pickExam(u"M1"_s);
    QVERIFY(r.t.dm.Togrenci.locate(u"OgrNo"_s, {QVariant(77)}));
    brevana::ReaderVariables sheet;
    sheet.OkunanOgrNo = u"77"_s;
    sheet.OkunanKT = u"B"_s;
    sheet.OkunanCevap = u"BBa"_s;
    brevana::Hesapla(r.t.dm, sheet, {u"Matematik"_s, u"M1"_s});
    // Makes the scored row the current one for the change button.
    r.t.dm.TSnvSonuc.first();
    QString shownKey, shownAnswers, shownBooklet, shownName;
    // The handler is registered before the click, because the click does not return while the
    // dialog stays open.
    testsupport::whenModalOpens([&](QDialog* d) {
        shownKey = child<QLineEdit>(d, u"Edit1"_s)->text();
        shownAnswers = child<QLineEdit>(d, u"Edit2"_s)->text();
        shownBooklet = child<QComboBox>(d, u"KTCombo"_s)->currentText();
        shownName = child<QLabel>(d, u"Label2"_s)->text();
        // Saving without typing keeps the sheet as it was.
        child<QPushButton>(d, u"BtnKaydet"_s)->click();
    });
    r.w.RzBitBtn3Click();
    QCOMPARE(shownKey, QString(40, u'B'));
    QCOMPARE(shownAnswers, u"BBa"_s);
    QCOMPARE(shownBooklet, u"B"_s);
    QCOMPARE(shownName, u"Öğrenci Adı: ZEYNEP"_s);
    QCOMPARE(r.t.scalar(u"SELECT D FROM SnvSonuc"_s).toInt(), 2);
    QCOMPARE(r.t.scalar(u"SELECT Y FROM SnvSonuc"_s).toInt(), 1);
    QCOMPARE(r.rows(), 1);
}

// A student and answers are filled in, but closing with BtnKapat stores no row.
void TestBrevanaWindows::cancelStoresNothing()
{
    Reading r;
    r.pickLesson(u"Matematik"_s);
    r.pickExam(u"M1"_s);
    testsupport::whenModalOpens([&](QDialog* d) {
        QVERIFY(child<db::ui::LookupPicker>(d, u"OgrNoCombo"_s)->setValue(qint64(1234)));
        child<QLineEdit>(d, u"Edit2"_s)->setText(u"AAAA"_s);
        child<QPushButton>(d, u"BtnKapat"_s)->click();
    });
    r.w.RzBitBtn4Click();
    QCOMPARE(r.rows(), 0);
}

// New-exam editor: a duplicate code in the same lesson is refused, defaults are applied on save,
// closing discards, and missing fields are reported in order.
void TestBrevanaWindows::examEditorRules()
{
    TempBrevana t;
    brevana::TSnv list(t.dm);
    // A new exam with a code the lesson already has is refused; in another lesson it is taken.
    testsupport::whenModalOpens([&](QDialog* d) {
        QVERIFY(child<db::ui::LookupPicker>(d, u"snvtur"_s)->setValue(u"Matematik"_s));
        testsupport::typeInto(d, u"SinavKd"_s, u"M1"_s);
        testsupport::typeInto(d, u"RzDBEdit3"_s, u"ABCD"_s);
        testsupport::typeInto(d, u"RzDBEdit7"_s, u"0"_s);
        child<QPushButton>(d, u"RzBitBtn1"_s)->click();
        // The refused save leaves the dialog open, so the same dialog can be corrected and saved
        // again.
        QVERIFY(d->isVisible());
        QCOMPARE(MessageBox::lastText(), brevana::examCodeTakenMessage(u"Matematik"_s, u"M1"_s));
        QVERIFY(child<db::ui::LookupPicker>(d, u"snvtur"_s)->setValue(u"Fen Bilimleri"_s));
        child<QPushButton>(d, u"RzBitBtn1"_s)->click();
    });
    list.newExam();
    QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvTanim WHERE SinavKd = 'M1'"_s).toInt(), 2);
    // A maximum of 0 is stored as 100; DY of a new exam is 3.
    QCOMPARE(t.scalar(u"SELECT MaxPuan FROM SnvTanim WHERE Ders = 'Fen Bilimleri'"_s).toDouble(), 100.0);
    QCOMPARE(t.scalar(u"SELECT DY FROM SnvTanim WHERE Ders = 'Fen Bilimleri'"_s).toInt(), 3);
    // Closing the editor without saving stores nothing.
    testsupport::whenModalOpens([&](QDialog* d) {
        testsupport::typeInto(d, u"SinavKd"_s, u"YOK"_s);
        child<QPushButton>(d, u"RzBitBtn2"_s)->click();
    });
    list.newExam();
    // COUNT is compared as text here, so "0" must come back exactly.
    QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvTanim WHERE SinavKd = 'YOK'"_s).toString(), u"0"_s);
    // Missing lesson, code, key.
    testsupport::whenModalOpens([&](QDialog* d) {
        // Each save reports only the first gap: first the lesson, then the code, then the key,
        // each filled in before the next press.
        child<QPushButton>(d, u"RzBitBtn1"_s)->click();
        QCOMPARE(MessageBox::lastText(), u"Lütfen Ders Seçin"_s);
        QVERIFY(child<db::ui::LookupPicker>(d, u"snvtur"_s)->setValue(u"Matematik"_s));
        child<QPushButton>(d, u"RzBitBtn1"_s)->click();
        QCOMPARE(MessageBox::lastText(), u"Öncelikle Sınav Kodu Girmelisiniz."_s);
        testsupport::typeInto(d, u"SinavKd"_s, u"M9"_s);
        child<QPushButton>(d, u"RzBitBtn1"_s)->click();
        QCOMPARE(MessageBox::lastText(), u"Lütfen Sınav Cevap Anahtarını Giriniz"_s);
    });
    list.newExam();
    QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvTanim WHERE SinavKd = 'M9'"_s).toInt(), 0);
}

// Deleting Matematik/M1 asks first. No keeps both definitions; Yes removes that definition and its
// result, and the Fen Bilimleri/M1 result stays.
void TestBrevanaWindows::deleteExamRemovesItsResultsOnly()
{
    TempBrevana t;
    t.addExam(u"Fen Bilimleri"_s, u"M1"_s, u"ABC"_s, {}, {}, {}, 0, 100);
    t.exec(u"INSERT INTO SnvSonuc (Ders, SinavKd, OgrNo) VALUES ('Matematik', 'M1', 1), ('Fen Bilimleri', 'M1', 1)"_s);
    brevana::TSnv list(t.dm);
    QVERIFY(t.dm.TSnvTanim.locate(u"Ders;SinavKd"_s, {QVariant(u"Matematik"_s), QVariant(u"M1"_s)}));
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    list.deleteExam();
    QCOMPARE(MessageBox::lastText(), u"Kaydı Silinecek Onaylıyormusunuz"_s);
    QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvTanim"_s).toInt(), 2);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    list.deleteExam();
    QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvTanim"_s).toInt(), 1);
    QCOMPARE(t.scalar(u"SELECT Ders FROM SnvSonuc"_s).toString(), u"Fen Bilimleri"_s);
    QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM SnvSonuc"_s).toInt(), 1);
}

// On the 1024×768 screen, records the window size and control places, then reads a long-named
// student and an unknown one. Neither the size nor any control may move, and no control may be out
// of reach before or after.
void TestBrevanaWindows::readingWindowFitsTheScreenAndKeepsItsLayout()
{
    Reading r;
    r.t.addStudent(1001, u"GÜLŞEN NUR ÇİĞDEM"_s, u"KARAOSMANOĞLU ÖZTÜRK"_s, u"7"_s, u"A"_s);
    QTemporaryDir photos;
    writeSheets(photos.path(), {{1001, QString(30, u'A') + QString(10, u'B')}, {9999, QString(40, u'A')}});
    r.w.setFrameSource(folderSource(photos.path()));
    r.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.w));
    QCOMPARE(r.w.screen()->geometry().size(), QSize(1024, 768));
    QStringList problems = testsupport::reachProblems(&r.w);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u", "_s)));
    const QSize size = r.w.size();
    const QMap<QString, QRect> places = testsupport::controlPlaces(&r.w);

    child<QSpinBox>(&r.w, u"MinOkuma"_s)->setValue(25);
    child<QSpinBox>(&r.w, u"CiftFark"_s)->setValue(40);
    r.pickLesson(u"Matematik"_s);
    r.pickExam(u"M1"_s);
    // Closes any popup left open by the pickers, so the start button is not blocked.
    for (auto* picker : r.w.findChildren<QComboBox*>())
        picker->hidePopup();
    r.w.BaslaClick();
    QCOMPARE(r.w.readingState(), State::Reading);
    r.w.Timer2Timer();
    r.w.Timer1Timer();
    QCOMPARE(r.label(u"LOgrAd"_s), u"GÜLŞEN NUR ÇİĞDEM\nKARAOSMANOĞLU ÖZTÜRK"_s);
    QCOMPARE(r.label(u"LKontrol"_s), QString(30, u'D') + QString(10, u'Y'));
    static_cast<omr::FolderFrameSource*>(r.w.frameSource())->advance();
    r.w.Timer1Timer();
    QCOMPARE(r.label(u"LOgrAd"_s), u"9999 Nolu Öğrenci\n Bu Sınfta Bulunamadı"_s);
    // Flushes the pending layout requests, so any resize caused by the new label texts happens
    // before the comparison.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();

    QCOMPARE(r.w.size(), size);
    const QStringList movedControls = testsupport::moved(places, testsupport::controlPlaces(&r.w));
    QVERIFY2(movedControls.isEmpty(), qPrintable(movedControls.join(u", "_s)));
    problems = testsupport::reachProblems(&r.w);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u", "_s)));
}

// Checks that each of 40 sample letters sits under its place on the ruler, in the reading window's
// three answer lines and in the manual entry's two boxes. Each window lives in its own block and
// is gone before the next is built.
void TestBrevanaWindows::rulersStandOverTheLetters()
{
    const QString sample = u"ABCDE"_s.repeated(8); // 40 questions
    QStringList misplaced;
    {
        Reading r;
        r.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r.w));
        QCOMPARE(child<QLabel>(&r.w, u"Ruler1"_s)->text(), u"0        1         2         3         4"_s);
        for (const QString& ruler : {u"Ruler1"_s, u"Ruler2"_s})
            for (const QString& line : {u"LCevap"_s, u"LDcevap"_s, u"LKontrol"_s})
                misplaced << testsupport::misplacedUnderRuler(child<QLabel>(&r.w, ruler),
                                                              child<QLabel>(&r.w, line), sample);
    }
    {
        TempBrevana t;
        brevana::ReaderVariables reader;
        brevana::TSnvOgr w(t.dm, reader, {u"Matematik"_s, u"M1"_s}, {});
        w.prepareNew();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* ruler = child<QLabel>(&w, u"Ruler"_s);
        for (const QString& box : {u"Edit1"_s, u"Edit2"_s})
            misplaced << testsupport::misplacedUnderRuler(ruler, child<QLineEdit>(&w, box), sample);
    }
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(u", "_s)));
}

void TestBrevanaWindows::newRecordDropsTheStudentListDown()
{
    Reading r;
    r.pickLesson(u"Matematik"_s);
    r.pickExam(u"M1"_s);
    bool listShown = false;
    testsupport::whenModalOpens([&](QDialog* d) {
        auto* picker = child<db::ui::LookupPicker>(d, u"OgrNoCombo"_s);
        // The student list drops down after the dialog opens, so the check waits for it rather
        // than testing once.
        QTRY_VERIFY(picker->view()->isVisible());
        listShown = true;
        picker->hidePopup();
        // Hides the list and rejects the dialog, so RzBitBtn4Click can return.
        d->reject();
    });
    r.w.RzBitBtn4Click();
    QVERIFY(listShown);
}

QTEST_MAIN(TestBrevanaWindows)
#include "TestBrevanaWindows.moc"
