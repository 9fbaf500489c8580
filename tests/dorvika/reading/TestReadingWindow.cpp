// The reading window offscreen, fed by a folder of generated sheet photos; ticks are called directly.
#include "data/ui/LookupPicker.h"
#include "dorvika/ranking/Ranking.h"
#include "dorvika/reading/ReadingFixture.h"
#include "app/reading/ReadingWidgets.h"
#include "dorvika/reading/SnvOku.h"
#include "omr/FolderFrameSource.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "support/widgets/Controls.h"
#include "support/widgets/Layout.h"
#include "support/widgets/ModalDriver.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QScreen>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace readingtest;
using platform::MessageBox;
using testsupport::child;
using State = dorvika::TSnvOku::ReadingState;

namespace {

QString labelText(QWidget* w, const QString& name)
{
    // child looks the widget up by object name, and its text is what the window last showed.
    return child<QLabel>(w, name)->text();
}

void pickClass(dorvika::TSnvOku& w, const QString& value)
{
    // The class is selected by item data, not by shown text.
    auto* combo = child<QComboBox>(&w, u"SinifCombo"_s);
    combo->setCurrentIndex(combo->findData(value));
}

void pickExam(dorvika::TSnvOku& w, const QString& code)
{
    // QVERIFY inside a void helper returns from the helper only, and the calling test carries on
    // after a failed pick.
    QVERIFY(child<db::ui::LookupPicker>(&w, u"SinavCombo"_s)->setValue(code));
}

void pickBranch(dorvika::TSnvOku& w, const QString& sube)
{
    QVERIFY(child<db::ui::LookupPicker>(&w, u"SubeCombo"_s)->setValue(sube));
}

/// A folder source that steps only when the test says so.
std::unique_ptr<omr::FolderFrameSource> folderSource(const QString& folder)
{
    // With looping off and a zero interval, the frame changes only when the test calls advance.
    omr::SequenceOptions options;
    options.loop = false;
    options.intervalMs = 0;
    return std::make_unique<omr::FolderFrameSource>(folder, options);
}

bool advance(dorvika::TSnvOku& w)
{
    // The cast is valid for sources made by folderSource, which is what start installs.
    return static_cast<omr::SequenceFrameSource*>(w.frameSource())->advance();
}

struct Window
{
    // The members are built in declaration order, so the data module exists before the window that
    // uses it and outlives it on destruction.
    Fixture f;
    QTemporaryDir photos;
    dorvika::TSnvOku w{f.dm};

    Window()
    {
        // In test mode message boxes are recorded and answered without showing. Clearing the
        // record makes counts and lastText start fresh for each window.
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        // FormShow loads the settings into the window's controls; thresholdsComeFromTheSettings
        // reads them straight after construction.
        w.FormShow();
    }

    void start(const QString& sinif, const QString& exam, const QString& sube = {})
    {
        if (QDir(photos.path()).isEmpty())
            writeFrame(photos.path(), 1, sheets::emptyDesk({}, 9)); // a source needs a picture to start
        // The source has to be set before BaslaClick, and the class has to be picked before the
        // exam, because the exam list depends on the class (examPickShowsTheKeys).
        w.setFrameSource(folderSource(photos.path()));
        pickClass(w, sinif);
        pickExam(w, exam);
        if (!sube.isEmpty())
            pickBranch(w, sube);
        w.BaslaClick();
    }

    void scoreDirectly(int number, const QString& exam)
    {
        // Stores a result without any photo: it positions the cursors, scores a booklet-A sheet
        // with Turkish "ABCD", then unfilters the exam table so that the window's own exam pick
        // starts from all exams.
        f.position(exam, number);
        dorvika::ReaderVariables v;
        v.OkunanOgrNo = QString::number(number);
        v.OkunanKT = u"A"_s;
        v.answers[0] = u"ABCD"_s;
        dorvika::Hesapla(f.dm, v);
        f.dm.TQzwSnv.setFiltered(false);
    }
};

} // namespace

class TestReadingWindow final : public QObject
{
    Q_OBJECT

private slots:
    void thresholdsComeFromTheSettings();
    void startRefusals_data();
    void startRefusals();
    void readsScoresAndRejectsThroughTicks();
    void withoutABranchTheWholeClassIsRead();
    void classChangeAndCameraButtonStopReading();
    void deleteOne_data();
    void deleteOne();
    void deleteOneNeedsABranch();
    void deleteAll_data();
    void deleteAll();
    void closingLiftsTheFilters();
    void examPickShowsTheKeys();
    void aFailingTickShowsItsErrorAndReadingGoesOn();
    void rankingSwitchesTheCameraOffAndRanks();
    void sourceDialogOffersTheImageFolder();
    void exportPanelTransfersTheExam();
    void aTickNeverReEnters();
    void aNumberReadAsZeroIsNeverLookedUp();
    void manualEntryStopsReadingAndClearsTheSheet();
    void fitsTheScreenAndKeepsItsLayoutWhileReading();
    void rulerStandsOverTheAnswerLetters();
};

void TestReadingWindow::thresholdsComeFromTheSettings()
{
    Window t;
    // These values come from the fixture's settings row. The two shift spin boxes range from −10
    // to 10.
    QCOMPARE(child<QSpinBox>(&t.w, u"MinOkuma"_s)->value(), 25);
    QCOMPARE(child<QSpinBox>(&t.w, u"CiftFark"_s)->value(), 40);
    QCOMPARE(child<QSpinBox>(&t.w, u"Contrast"_s)->value(), 25);
    QCOMPARE(child<QSpinBox>(&t.w, u"DKaydir"_s)->minimum(), -10);
    QCOMPARE(child<QSpinBox>(&t.w, u"YKaydir"_s)->maximum(), 10);
}

void TestReadingWindow::startRefusals_data()
{
    QTest::addColumn<QString>("sinif");
    QTest::addColumn<QString>("exam");
    QTest::addColumn<QString>("message");
    // Class "0" gives the class message; a real class with no exam picked gives the exam message.
    QTest::newRow("no class") << u"0"_s << QString() << u"Öncelikle Sınıf Seçiniz."_s;
    QTest::newRow("class without exam") << u"8"_s << QString() << u"Öncelikle Sınav Seçiniz."_s;
}

void TestReadingWindow::startRefusals()
{
    QFETCH(QString, sinif);
    QFETCH(QString, exam);
    QFETCH(QString, message);
    Window t;
    writePhoto(t.photos.path(), 1, contentFor(1234, 5), {}, 5);
    t.w.setFrameSource(folderSource(t.photos.path()));
    pickClass(t.w, sinif);
    if (!exam.isEmpty())
        pickExam(t.w, exam);
    t.w.BaslaClick();
    QCOMPARE(MessageBox::lastText(), message);
    // A refused start leaves the camera off and the reading timer stopped. A tick called by hand
    // afterwards still stores nothing.
    QCOMPARE(t.w.readingState(), State::CameraOff);
    QVERIFY(!t.w.timer1().isActive());
    t.w.Timer1Timer();
    QCOMPARE(t.f.resultCount(), 0);
}

void TestReadingWindow::readsScoresAndRejectsThroughTicks()
{
    Window t;
    const sheets::SheetContent sheet1234 = contentFor(1234, 21);
    writePhoto(t.photos.path(), 1, sheet1234, {}, 21);
    // Student 2222 is in class 7, so this sheet is read but not scored.
    writePhoto(t.photos.path(), 2, contentFor(2222, 22), {}, 22); // class 7: not in the class read
    writeFrame(t.photos.path(), 3, sheets::coveredCamera(640, 480, 3));
    writePhoto(t.photos.path(), 4, sheet1234, {}, 24); // the same sheet again

    t.start(u"8"_s, u"D1"_s);
    QCOMPARE(t.w.readingState(), State::Reading);
    QVERIFY(t.w.timer1().isActive());
    // The reading tick runs every 1000 ms; the preview tick, at 100 ms, fills ImageEn2.
    QCOMPARE(t.w.timer1().interval(), 1000);
    QCOMPARE(t.w.timer2().interval(), 100);
    t.w.Timer2Timer();
    QVERIFY(!child<app::ImageView>(&t.w, u"ImageEn2"_s)->isEmpty());

    // Sheet 1: scored into the exam.
    t.w.Timer1Timer();
    auto* led = child<app::Led>(&t.w, u"Led"_s);
    QVERIFY(led->isOn());
    QCOMPARE(t.f.resultCount(), 1);
    const sheets::ExpectedRead truth = sheets::expectedRead(sheet1234);
    // The expected row is the scoring of what was drawn, with the same exam definition the window
    // reads.
    const dorvika::ScoreOutcome want = dorvika::scoreSheet(
        t.f.exam(u"D1"_s), dorvika::SheetInput{truth.number, truth.booklet, truth.answers});
    const QVariantMap row = t.f.resultRow(u"D1"_s, 1234);
    QCOMPARE(row.value(u"TCevap"_s).toString(), want.subjects[0].Cevap);
    QCOMPARE(row.value(u"QZWPuan"_s).toDouble(), want.QZWPuan);
    QCOMPARE(labelText(&t.w, u"OGR"_s), u"No: 1234\nAd Soyad: AYŞE YILMAZ"_s);
    // The labels are formatted with the locale's decimal point, so the comparison holds in any
    // locale.
    const dorvika::ResultLabels labels = dorvika::resultLabels(want, QLocale().decimalPoint().at(0));
    QCOMPARE(labelText(&t.w, u"TD"_s), labels.D[0]);
    QCOMPARE(labelText(&t.w, u"ingY"_s), labels.Y[4]);
    QCOMPARE(labelText(&t.w, u"TopN"_s), labels.TopN);
    QCOMPARE(labelText(&t.w, u"QZWPuan"_s), labels.QZWPuan);
    QCOMPARE(labelText(&t.w, u"LKT"_s), u"KT:"_s + want.KT);
    QCOMPARE(labelText(&t.w, u"MCevap"_s), truth.answers[1]);
    QCOMPARE(t.w.readerVariables().OkunanKT, want.KT);
    auto* sheetView = child<app::ImageView>(&t.w, u"ImageEn3"_s);
    QVERIFY(!sheetView->isEmpty());
    const QImage firstSheet = sheetView->image();

    // Sheet 2: the student is not in the class.
    QVERIFY(advance(t.w));
    t.w.Timer1Timer();
    // An accepted sheet lights the lamp even when its student is not in the class; only the
    // message changes.
    QVERIFY(led->isOn());
    QCOMPARE(labelText(&t.w, u"OGR"_s), u"2222 Nolu Öğrenci Kaydı Bu Sınfta Bulunamadı"_s);
    QCOMPARE(t.f.resultCount(), 1);

    // A covered camera: the lamp goes off, nothing is stored, the last sheet stays shown, no box.
    QVERIFY(advance(t.w));
    // The box count is taken before the tick, so the comparison proves the covered camera raised
    // no message box.
    const int boxes = int(MessageBox::shown().size());
    t.w.Timer1Timer();
    QVERIFY(!led->isOn());
    QCOMPARE(t.f.resultCount(), 1);
    QCOMPARE(int(MessageBox::shown().size()), boxes);
    // The view keeps the previous sheet's image instead of clearing.
    QVERIFY(!sheetView->isEmpty());

    // The same sheet again while the grid shows branch B only: the row is replaced, not doubled.
    pickBranch(t.w, u"B"_s);
    QVERIFY(advance(t.w));
    t.w.Timer1Timer();
    QCOMPARE(t.f.resultCount(), 1);
    QCOMPARE(t.f.resultRow(u"D1"_s, 1234).value(u"QZWPuan"_s).toDouble(), want.QZWPuan);
}

void TestReadingWindow::withoutABranchTheWholeClassIsRead()
{
    Window t;
    writePhoto(t.photos.path(), 1, contentFor(305, 31), {}, 31); // branch B
    t.start(u"8"_s, u"D1"_s);
    t.w.Timer1Timer();
    QCOMPARE(t.f.resultCount(u"OgrNo = 305"_s), 1);
    // With no branch picked, the student filter holds the class only.
    QCOMPARE(t.f.dm.Togrenci.filter(), u"Sinif ='8'"_s);

    // With branch A picked at the start, student 305 is not found.
    Window a;
    // The same photo in a second window with branch A picked shows the branch narrowing the
    // student lookup.
    writePhoto(a.photos.path(), 1, contentFor(305, 31), {}, 31);
    a.start(u"8"_s, u"D1"_s, u"A"_s);
    a.w.Timer1Timer();
    QCOMPARE(a.f.resultCount(), 0);
    QCOMPARE(labelText(&a.w, u"OGR"_s), u"305 Nolu Öğrenci Kaydı Bu Sınfta Bulunamadı"_s);
}

void TestReadingWindow::classChangeAndCameraButtonStopReading()
{
    Window t;
    writePhoto(t.photos.path(), 1, contentFor(1234, 41), {}, 41);
    t.start(u"8"_s, u"D1"_s);
    QCOMPARE(t.w.readingState(), State::Reading);
    // Changing class while reading drops to CameraOn: the reading timer stops, the preview keeps
    // running and the exam choice is cleared.
    pickClass(t.w, u"7"_s);
    QCOMPARE(t.w.readingState(), State::CameraOn);
    QVERIFY(!t.w.timer1().isActive());
    QVERIFY(t.w.timer2().isActive());
    QVERIFY(t.w.examCode().isEmpty());
    t.w.Timer1Timer(); // a late tick reads nothing
    QCOMPARE(t.f.resultCount(), 0);

    pickExam(t.w, u"D2"_s);
    t.w.BaslaClick();
    QCOMPARE(t.w.readingState(), State::Reading);
    // CamOnClick while reading switches everything off: both timers stop, the preview is emptied
    // and the lamp goes out.
    t.w.CamOnClick();
    QCOMPARE(t.w.readingState(), State::CameraOff);
    QVERIFY(!t.w.timer1().isActive());
    QVERIFY(!t.w.timer2().isActive());
    QVERIFY(child<app::ImageView>(&t.w, u"ImageEn2"_s)->isEmpty());
    QVERIFY(!child<app::Led>(&t.w, u"Led"_s)->isOn());
}

void TestReadingWindow::deleteOne_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("left");
    QTest::newRow("yes") << true << 1;
    QTest::newRow("no") << false << 2;
}

void TestReadingWindow::deleteOne()
{
    QFETCH(bool, yes);
    QFETCH(int, left);
    Window t;
    t.scoreDirectly(1234, u"D1"_s);
    t.scoreDirectly(4711, u"D1"_s);
    t.start(u"8"_s, u"D1"_s, u"A"_s);
    QCOMPARE(t.f.dm.TQZWSonuc.recordCount(), 2);
    // The delete acts on the grid's current row, so the expected question text is built from the
    // first row's name.
    t.f.dm.TQZWSonuc.first();
    const QString name =
        t.f.dm.TQZWSonuc.field(u"OgrAd").asString() + u' ' + t.f.dm.TQZWSonuc.field(u"OgrSoyad").asString();
    if (yes)
        MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    t.w.RzBitBtn5Click();
    QCOMPARE(MessageBox::lastText(), name + u" Adlı Öğrencinin Sınav Kaydı Silinecek Eminmisiniz ?"_s);
    // Answering the box, whether yes or no, leaves the window in CameraOn.
    QCOMPARE(t.w.readingState(), State::CameraOn); // the camera stays on
    QCOMPARE(t.f.resultCount(), left);
}

void TestReadingWindow::deleteOneNeedsABranch()
{
    Window t;
    t.scoreDirectly(1234, u"D1"_s);
    t.start(u"8"_s, u"D1"_s);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    // Without a branch the delete is refused before any question is asked: reading continues and
    // the row stays.
    t.w.RzBitBtn5Click();
    QCOMPARE(MessageBox::lastText(), u"Öncelikle Sınavını Okuyacagımız Şubeyi Seçiniz."_s);
    QCOMPARE(t.w.readingState(), State::Reading);
    QCOMPARE(t.f.resultCount(), 1);
}

void TestReadingWindow::deleteAll_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("sube");
    QTest::newRow("yes") << true << u"A"_s;
    QTest::newRow("no") << false << u"A"_s;
    // Deleting all needs only the exam. Yes removes both D1 rows in any branch and leaves D2's
    // row.
    QTest::newRow("yes without a branch") << true << QString(); // the exam is enough
}

void TestReadingWindow::deleteAll()
{
    QFETCH(bool, yes);
    QFETCH(QString, sube);
    Window t;
    t.scoreDirectly(1234, u"D1"_s); // 8/A
    t.scoreDirectly(305, u"D1"_s);  // 8/B
    t.scoreDirectly(2222, u"D2"_s); // another exam
    t.start(u"8"_s, u"D1"_s, sube);
    if (yes)
        MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    t.w.RzBitBtn6Click();
    QCOMPARE(MessageBox::lastText(), u"D1Nolu Sınavda TÜM Öğrenciler Silinecek Eminmisiniz ?"_s);
    QCOMPARE(t.f.resultCount(u"SinavKd = 'D1'"_s), yes ? 0 : 2);
    QCOMPARE(t.f.resultCount(u"SinavKd = 'D2'"_s), 1);
    // Answering no leaves the grid at one row under the branch A filter, or two when no branch is
    // picked.
    QCOMPARE(t.f.dm.TQZWSonuc.recordCount(), yes ? 0 : (sube.isEmpty() ? 2 : 1));
}

void TestReadingWindow::closingLiftsTheFilters()
{
    Window t;
    writePhoto(t.photos.path(), 1, contentFor(1234, 51), {}, 51);
    t.start(u"8"_s, u"D1"_s, u"A"_s);
    QVERIFY(t.f.dm.Togrenci.filtered());
    QVERIFY(t.f.dm.TQzwSnv.filtered());
    // Closing lifts the student and exam filters, keeps the results filter, and stops both timers
    // and the frame source.
    t.w.reject();
    QVERIFY(!t.f.dm.Togrenci.filtered());
    QVERIFY(!t.f.dm.TQzwSnv.filtered());
    QVERIFY(t.f.dm.TQZWSonuc.filtered()); // the results keep their filter
    QVERIFY(!t.w.timer1().isActive());
    QVERIFY(!t.w.timer2().isActive());
    QVERIFY(!t.w.frameSource()->isActive());
}

void TestReadingWindow::examPickShowsTheKeys()
{
    Window t;
    pickClass(t.w, u"8"_s);
    // Class 8 leaves one exam in the exam table.
    QCOMPARE(t.f.dm.TQzwSnv.recordCount(), 1);
    pickExam(t.w, u"D1"_s);
    const QString key = t.f.dm.TQzwSnv.field(u"FenA").asString();
    // The labels show the key, and the question counts come from the exam: 25 science questions
    // and 5·25 = 125 in total.
    QCOMPARE(labelText(&t.w, u"FSS"_s), u"25"_s);
    QCOMPARE(labelText(&t.w, u"TopSS"_s), u"125"_s);
    QCOMPARE(labelText(&t.w, u"FDCevap"_s), key);
    QCOMPARE(t.f.dm.TQZWSonuc.filter(), u"SinavKd ='D1'"_s);
    pickBranch(t.w, u"B"_s);
    // Picking a branch adds both the branch and the class to the grid filter.
    QCOMPARE(t.f.dm.TQZWSonuc.filter(), u"SinavKd ='D1' And Sube ='B' And Sinif ='8'"_s);
    // The branches listed are those of the class.
    QCOMPARE(t.f.dm.QSube.recordCount(), 2);
    // RzBitBtn1 shows a warnings box whose text starts with the heading and a no-problems line.
    t.w.RzBitBtn1Click();
    QVERIFY(MessageBox::lastText().startsWith(u"UYARILAR\nSorunsuz"_s));
}

void TestReadingWindow::aFailingTickShowsItsErrorAndReadingGoesOn()
{
    Window t;
    writePhoto(t.photos.path(), 1, contentFor(1234, 71), {}, 71);
    t.start(u"8"_s, u"D1"_s);
    // The exam disappears while reading (another window deleted it).
    t.f.dm.database().execSql(u"DELETE FROM QzwSnv WHERE SinavKd = 'D1'"_s);
    // The exam row is deleted behind the window's back, and the refresh drops it from the table.
    t.f.dm.TQzwSnv.refresh();
    MessageBox::clearShown();
    // The tick shows exactly one critical box, stores nothing, and leaves reading and its timer
    // running.
    t.w.Timer1Timer();
    QCOMPARE(int(MessageBox::shown().size()), 1);
    QCOMPARE(MessageBox::shown().first().kind, MessageBox::Kind::Critical);
    QCOMPARE(MessageBox::lastText(), u"Öncelikle Sınav Seçiniz."_s);
    QCOMPARE(t.f.resultCount(), 0);
    QCOMPARE(t.w.readingState(), State::Reading);
    QVERIFY(t.w.timer1().isActive());
}

void TestReadingWindow::rankingSwitchesTheCameraOffAndRanks()
{
    Window t;
    t.scoreDirectly(1234, u"D1"_s);
    t.scoreDirectly(4711, u"D1"_s);
    t.start(u"8"_s, u"D1"_s);
    // Ranking switches the camera off, reports completion and gives both D1 rows a general rank
    // above zero.
    t.w.RzBitBtn7Click();
    QCOMPARE(t.w.readingState(), State::CameraOff);
    QCOMPARE(MessageBox::lastText(), u"Sınav Tamamlandı RAPORLAR Bölümünden Çıktılarınızı Alabilirsiniz."_s);
    QCOMPARE(t.f.resultCount(u"GnlSira > 0"_s), 2);
}

void TestReadingWindow::sourceDialogOffersTheImageFolder()
{
    Window t;
    writePhoto(t.photos.path(), 1, contentFor(1234, 81), {}, 81);
    // Accepting the folder entry without a folder is refused; with one picked the window reads from it.
    platform::FileDialog::setNextFileName(t.photos.path());
    bool refusedFirst = false;
    // The callback runs when the source dialog opens. The first OK, with no folder picked, is
    // refused and the dialog stays visible. PickFolder then takes the queued folder name, and the
    // second OK accepts.
    testsupport::whenModalOpens([&](QDialog* d) {
        auto* list = child<QListWidget>(d, u"Sources"_s);
        QCOMPARE(list->item(list->count() - 1)->text(), u"Resim klasörü"_s);
        list->setCurrentRow(list->count() - 1);
        child<QDialogButtonBox>(d, QString())->button(QDialogButtonBox::Ok)->click();
        refusedFirst = d->isVisible() && MessageBox::lastText().startsWith(u"Lütfen Form Resimlerinin"_s);
        child<QPushButton>(d, u"PickFolder"_s)->click();
        QCOMPARE(child<QLabel>(d, u"Folder"_s)->text(), t.photos.path());
        child<QDialogButtonBox>(d, QString())->button(QDialogButtonBox::Ok)->click();
    });
    t.w.RzBitBtn2Click();
    QVERIFY(refusedFirst);
    // qobject_cast yields null unless the window now reads from a folder source.
    auto* folder = qobject_cast<omr::FolderFrameSource*>(t.w.frameSource());
    QVERIFY(folder);
    QCOMPARE(folder->folder(), t.photos.path());
    pickClass(t.w, u"8"_s);
    pickExam(t.w, u"D1"_s);
    t.w.BaslaClick();
    QCOMPARE(t.w.readingState(), State::Reading);
    t.w.Timer1Timer();
    QCOMPARE(t.f.resultCount(), 1);
}

void TestReadingWindow::exportPanelTransfersTheExam()
{
    Window t;
    t.scoreDirectly(1234, u"D1"_s);
    t.scoreDirectly(4711, u"D1"_s);
    auto* start = child<QToolButton>(&t.w, u"RzToolButton1"_s);
    // Before any class is picked the export is refused with the class message.
    start->click();
    QCOMPARE(MessageBox::lastText(), u"Öncelikle Sınıf Seçiniz."_s);

    t.start(u"8"_s, u"D1"_s, u"A"_s);
    const QString chosen = QDir(t.photos.path()).filePath(u"sonuc"_s);
    // The name is given without an extension, and the window writes it with ".txt" appended.
    platform::FileDialog::setNextFileName(chosen);
    start->click();
    QCOMPARE(t.w.readingState(), State::CameraOn); // reading stops, the camera stays on
    QFile written(chosen + u".txt"_s);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The file must hold exactly two CR LF line ends.
    QCOMPARE(written.readAll().count("\r\n"), 2);
}

namespace {

// A source whose picture is taken while a nested loop delivers the next timeout (as a modal box would).
class ReEnteringSource final : public omr::FrameSource
{
public:
    dorvika::TSnvOku* window = nullptr;
    omr::Frame frame;
    mutable int calls = 0;

    // start returns the new active state, which is always true.
    bool start(QString*) override { return m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    omr::Frame latestFrame() const override
    {
        if (++calls == 1)
            window->Timer1Timer();
        return frame;
    }

private:
    bool m_active = false;
};

} // namespace

void TestReadingWindow::aTickNeverReEnters()
{
    Window t;
    auto source = std::make_unique<ReEnteringSource>();
    source->window = &t.w;
    const sheets::SheetContent content = contentFor(1234, 91);
    source->frame = omr::Frame(
        sheets::photograph(sheets::renderSheet(omr::FiveSubjectSheetLayout(), &content, 1400, 91), {}, 91));
    ReEnteringSource* raw = source.get();
    t.w.setFrameSource(std::move(source));
    pickClass(t.w, u"8"_s);
    pickExam(t.w, u"D1"_s);
    t.w.BaslaClick();
    t.w.Timer1Timer();
    // One call means the nested tick returned before asking for a frame, while the outer tick went
    // on to store the one row.
    QCOMPARE(raw->calls, 1); // the nested tick returned at once
    QCOMPARE(t.f.resultCount(), 1);
}

void TestReadingWindow::aNumberReadAsZeroIsNeverLookedUp()
{
    // A class holds a student numbered 0 (an import of blank numbers could make one): a sheet whose number
    // bubbles read "0000" must not be scored for that student.
    Window t;
    t.f.addStudent({0, "8", "A", "SIFIR", "NUMARA"});
    writePhoto(t.photos.path(), 1, contentFor(0, 61), {}, 61);
    t.start(u"8"_s, u"D1"_s);
    t.w.Timer1Timer();
    // The not-found message shows the number "0", and no row is stored for the student numbered 0.
    QCOMPARE(labelText(&t.w, u"OGR"_s), u"0 Nolu Öğrenci Kaydı Bu Sınfta Bulunamadı"_s);
    QCOMPARE(t.f.resultCount(), 0);
}

void TestReadingWindow::manualEntryStopsReadingAndClearsTheSheet()
{
    Window t;
    writePhoto(t.photos.path(), 1, contentFor(1234, 62), {}, 62);
    t.start(u"8"_s, u"D1"_s, u"A"_s);
    QCOMPARE(t.w.readingState(), State::Reading);
    t.w.Timer1Timer();
    auto* sheetView = child<app::ImageView>(&t.w, u"ImageEn3"_s);
    QVERIFY(!sheetView->isEmpty());
    bool opened = false;
    // The manual entry dialog is closed as soon as it opens; the effects checked below come from
    // opening it.
    testsupport::whenModalOpens([&](QDialog* d) {
        opened = true;
        d->reject();
    });
    t.w.RzBitBtn4Click();
    QVERIFY(opened);
    QVERIFY(sheetView->isEmpty());
    QVERIFY(t.w.readingState() != State::Reading);
    QVERIFY(!t.w.timer1().isActive());
    QVERIFY(t.w.timer2().isActive()); // the camera preview keeps running
}

void TestReadingWindow::fitsTheScreenAndKeepsItsLayoutWhileReading()
{
    Window t;
    // Long Turkish names and every count at its largest kind of value.
    t.f.addStudent({1001, "8", "A", "GÜLŞEN NUR ÇİĞDEM", "KARAOSMANOĞLU ÖZTÜRK"}, tinyJpeg());
    writePhoto(t.photos.path(), 1, contentFor(1001, 71), {}, 71);
    writePhoto(t.photos.path(), 2, contentFor(9870, 72), {}, 72); // class 8, branch B: not in branch A
    t.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.w));
    // The layout checks below are made on a 1024×768 screen.
    QCOMPARE(t.w.screen()->geometry().size(), QSize(1024, 768));
    QStringList problems = testsupport::reachProblems(&t.w);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u", "_s)));
    const QSize size = t.w.size();
    // The place of every control is recorded before reading, so that long names and messages shown
    // later cannot shift anything unnoticed.
    const QMap<QString, QRect> places = testsupport::controlPlaces(&t.w);

    t.start(u"8"_s, u"D1"_s, u"A"_s);
    // Picking values may leave popups open, which would cover controls in the checks.
    for (auto* picker : t.w.findChildren<QComboBox*>())
        picker->hidePopup();
    QCOMPARE(t.w.readingState(), State::Reading);
    t.w.Timer2Timer();
    t.w.Timer1Timer();
    QCOMPARE(t.f.resultCount(u"OgrNo = 1001"_s), 1);
    QVERIFY(labelText(&t.w, u"OGR"_s).contains(u"KARAOSMANOĞLU"_s));
    QVERIFY(advance(t.w));
    t.w.Timer1Timer();
    QCOMPARE(labelText(&t.w, u"OGR"_s), u"9870 Nolu Öğrenci Kaydı Bu Sınfta Bulunamadı"_s);
    // Pending layout requests are flushed first, so any growth caused by the long labels has been
    // applied before sizes and places are compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();

    QCOMPARE(t.w.size(), size);
    const QStringList movedControls = testsupport::moved(places, testsupport::controlPlaces(&t.w));
    QVERIFY2(movedControls.isEmpty(), qPrintable(movedControls.join(u", "_s)));
    problems = testsupport::reachProblems(&t.w);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u", "_s)));
}

void TestReadingWindow::rulerStandsOverTheAnswerLetters()
{
    Window t;
    t.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.w));
    auto* ruler = child<QLabel>(&t.w, u"Ruler"_s);
    // The ruler has one digit per question, 25 in all. Each key and answer label must put its n-th
    // letter under the n-th digit.
    QCOMPARE(ruler->text(), u"1234567890123456789012345"_s);
    const QString sample = u"ABCDE"_s.repeated(5); // 25 questions a subject
    QStringList misplaced;
    for (const QString& subject : {u"T"_s, u"M"_s, u"F"_s, u"S"_s, u"ing"_s})
        for (const QString& line : QStringList{subject + u"DCevap"_s, subject + u"Cevap"_s})
            misplaced << testsupport::misplacedUnderRuler(ruler, child<QLabel>(&t.w, line), sample);
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(u", "_s)));
}

QTEST_MAIN(TestReadingWindow)
#include "TestReadingWindow.moc"
