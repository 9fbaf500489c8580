// Generated book-test sheets through the folder source, the reading cycle and the scoring into
// the results, as a teacher reads them at the camera.
#include "telmarin/TempTelmarin.h"

#include "data/Field.h"
#include "omr/FolderFrameSource.h"
#include "omr/SheetReader.h"
#include "platform/MessageBox.h"
#include "sheets/SheetGenerator.h"
#include "support/widgets/Layout.h"
#include "telmarin/reading/OkuFrm.h"

#include <opencv2/imgcodecs.hpp>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using platform::MessageBox;

namespace {

// Class 5 has branches A and B; pupil 77 is in class 6.
struct Pupil
{
    // Stored in OgrNo; sheets carry it as a four-digit string, so 305 is read from "0305".
    int number;
    const char* sinif;
    const char* sube;
    const char* ad;
};
// Pupils 1234 and 305 share class 5 in branches A and B; 77 is in class 6, which lets the delete
// test show that another class's rows stay.
const Pupil Pupils[] = {{1234, "5", "A", "AYŞE"}, {305, "5", "B", "İPEK"}, {77, "6", "A", "CAN"}};

// Key A of the book, 25 questions; key B reversed.
const QString KeyA = u"ABCDEABCDEABCDEABCDEABCDE"_s;
// Booklet B's key is booklet A's reversed, so the same marks score differently by booklet.
const QString KeyB = u"EDCBAEDCBAEDCBAEDCBAEDCBA"_s;

// Adds three pupils, three books and a sound setting to the temporary data module; frames is the
// folder the frame source reads, played collects the file names of sounds the window plays.
struct Fixture : testsupport::TempTelmarin
{
    QTemporaryDir frames;
    QStringList played;

    Fixture()
    {
        for (const Pupil& p : Pupils) {
            db::Table& s = dm.Togrenci;
            s.append();
            s.field(u"OgrNo"_s).setInt(p.number);
            s.field(u"Ad"_s).setString(QString::fromUtf8(p.ad));
            s.field(u"Soyad"_s).setString(u"ÖZ"_s);
            s.field(u"Sinif"_s).setString(QString::fromUtf8(p.sinif));
            s.field(u"Sube"_s).setString(QString::fromUtf8(p.sube));
            s.post();
        }
        // K1 serves classes 5 and 6 with both keys; K2 only classes 10 and 11; K3's key A is
        // blanks, so starting on it must be refused.
        addBook(u"K1"_s, u"Ali'nin Kitabı"_s, u"-5-6-"_s, KeyA, KeyB);
        addBook(u"K2"_s, u"Büyükler İçin"_s, u"-10-11-"_s, KeyA, QString());
        addBook(u"K3"_s, u"Anahtarsız"_s, u"-5-"_s, u"   "_s, QString());
        dm.TAyar.edit();
        // Sesuyari is set to True, and the scoring test expects one sound per stored sheet.
        dm.TAyar.field(u"Sesuyari"_s).setString(u"True"_s);
        dm.TAyar.post();
    }
    void addBook(const QString& code, const QString& title, const QString& classes, const QString& a,
                 const QString& b)
    {
        db::Table& k = dm.TKitaplar;
        k.append();
        k.field(u"Urun_Kod"_s).setString(code);
        k.field(u"urun_Ad"_s).setString(title);
        k.field(u"Sinif"_s).setString(classes);
        k.field(u"DCevapA"_s).setString(a);
        k.field(u"DCevapB"_s).setString(b);
        k.post();
    }
    /// Writes the photos into the frame folder in order.
    void writeFrames(const std::vector<cv::Mat>& photos)
    {
        int i = 0;
        for (const cv::Mat& m : photos)
            cv::imwrite(QDir(frames.path()).filePath(QString::asprintf("%03d.png", i++)).toStdString(), m);
    }
    int rows() { return scalar(u"SELECT count(*) FROM KitapSonuc"_s).toInt(); }
    QVariant stored(const QString& field, int no)
    {
        // The field name is spliced into the SQL and must be a column of KitapSonuc; only the
        // pupil number is bound.
        return scalar(u"SELECT "_s + field + u" FROM KitapSonuc WHERE OgrNo = :n"_s, {{u"n"_s, no}});
    }
};

/// Opens the window on class 5 and the first book with the frames of the folder, reading started.
std::unique_ptr<telmarin::OkuFrm> startReading(Fixture& f, const QString& classText = u"5. Sınıf"_s)
{
    auto w = std::make_unique<telmarin::OkuFrm>(f.dm);
    // The sound player captures the fixture by reference, so the fixture must outlive the window.
    w->setSoundPlayer([&f](const QString& path) { f.played << QFileInfo(path).fileName(); });
    w->setToday(QDate(2026, 4, 1));
    auto* sinif = w->findChild<QComboBox*>(u"SinifCombo"_s);
    // The class close-up handler is called by hand after picking the class, as the combo's
    // close-up would.
    sinif->setCurrentIndex(sinif->findText(classText));
    w->SinifComboCloseUp();
    auto* book = w->findChild<QComboBox*>(u"UrunAd"_s);
    book->setCurrentIndex(0);
    // setCurrentIndex does not emit activated in Qt, so the signal is emitted explicitly to select
    // the book.
    emit book->activated(0);
    // The frame source must be in place before BaslaClick, which starts reading on it.
    w->setFrameSource(std::make_unique<omr::FolderFrameSource>(f.frames.path()));
    w->BaslaClick();
    return w;
}

/// One tick per frame of the folder.
void readAll(telmarin::OkuFrm& w, int frames)
{
    for (int i = 0; i < frames; ++i) {
        // Each tick reads the current frame, then the source steps on; the cast relies on the
        // source set by startReading deriving from SequenceFrameSource.
        w.Timer1Timer();
        static_cast<omr::SequenceFrameSource*>(w.frameSource())->advance();
    }
}

QString label(telmarin::OkuFrm& w, const char16_t* name)
{
    return w.findChild<QLabel*>(QString::fromUtf16(name))->text();
}

sheets::SheetContent bookSheet(const QString& number, QChar booklet, const QString& answers)
{
    sheets::SheetContent c;
    c.number = number;
    c.booklet = booklet;
    // Only the first of the five answer strings is filled; the other four stay empty.
    c.answers = {answers, QString(), QString(), QString(), QString()};
    return c;
}

/// A sheet held before the camera, a little turned.
sheets::PhotoConditions held()
{
    sheets::PhotoConditions c;
    // A two-degree turn, small enough that the sheet reads with or without rectification.
    c.rotation = 2;
    return c;
}

cv::Mat photo(const sheets::SheetContent& content, const sheets::PhotoConditions& conditions, uint32_t seed)
{
    const sheets::SheetGeometry g = sheets::bookSheetGeometry();
    // The same seed drives both rendering and photographing, so each call with equal arguments
    // yields the same photo.
    return sheets::photograph(sheets::renderSheet(omr::BookSheetLayout(), &content, 700, seed, g), conditions,
                              seed, g);
}

} // namespace

class TestBookReading final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setTestMode(true); }

    void sheetsUnderLightAndPoseAreScoredExactly_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::addColumn<double>("exposure");
        QTest::addColumn<double>("gradient");
        QTest::addColumn<double>("keystone");
        QTest::addColumn<int>("jpeg");
        // Held exactly square: the narrow sheet's two vertical borders must both be found, not twice its left
        // one.
        QTest::newRow("held square") << 0.0 << 1.0 << 0.0 << 0.0 << 0;
        QTest::newRow("turned +3") << 3.0 << 1.0 << 0.0 << 0.0 << 0;
        QTest::newRow("turned -3") << -3.0 << 1.0 << 0.0 << 0.0 << 0;
        QTest::newRow("dim") << 2.0 << 0.7 << 0.0 << 0.0 << 0;
        QTest::newRow("light falling off") << 2.0 << 1.0 << 0.25 << 0.0 << 0;
        QTest::newRow("keystone") << 0.0 << 1.0 << 0.0 << 0.03 << 0;
        QTest::newRow("webcam jpeg") << -1.5 << 0.9 << 0.1 << 0.0 << 70;
    }

    void sheetsUnderLightAndPoseAreScoredExactly()
    {
        QFETCH(double, rotation);
        QFETCH(double, exposure);
        QFETCH(double, gradient);
        QFETCH(double, keystone);
        QFETCH(int, jpeg);
        Fixture f;
        sheets::PhotoConditions c;
        c.rotation = rotation;
        c.exposure = exposure;
        c.gradient = gradient;
        c.keystone = keystone;
        c.jpegQuality = jpeg;
        // Booklet A: 20 right, 3 wrong, 2 blank. By hand: SS 25, D 20, Y 3, N 20, 20 x 100 / 25 = 80,00
        // (pekiyi).
        const QString answersA = u"ABCDEABCDEABCDEABCDE"
                                 u"BCD  "_s;
        // Booklet B (key reversed): 7 right, the rest blank: 7 x 100 / 25 = 28,00 (orta).
        const QString answersB = u"EDCBAED"_s + QString(18, u' ');
        // The first sheet is pupil 1234 on booklet A, the second pupil 305 on booklet B; seeds 11
        // and 12 keep each photo reproducible.
        f.writeFrames({photo(bookSheet(u"1234"_s, u'A', answersA), c, 11),
                       photo(bookSheet(u"0305"_s, u'B', answersB), c, 12)});
        auto w = startReading(f);
        QCOMPARE(w->readingState(), telmarin::OkuFrm::ReadingState::Reading);
        readAll(*w, 2);
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::lastText()));
        QCOMPARE(f.rows(), 2);
        // Cevap stores the three wrong answers in lower case and blanks as spaces; Kontrol marks
        // them D right, Y wrong, B blank: 20 D, 3 Y, 2 B.
        QCOMPARE(f.stored(u"Cevap"_s, 1234).toString(), u"ABCDEABCDEABCDEABCDEbcd  "_s);
        QCOMPARE(f.stored(u"Kontrol"_s, 1234).toString(), u"DDDDDDDDDDDDDDDDDDDDYYYBB"_s);
        QCOMPARE(f.stored(u"SS"_s, 1234).toInt(), 25);
        QCOMPARE(f.stored(u"D"_s, 1234).toInt(), 20);
        QCOMPARE(f.stored(u"Y"_s, 1234).toInt(), 3);
        QCOMPARE(f.stored(u"N"_s, 1234).toDouble(), 20.0);
        // Puan follows D x 100 / SS: 20 x 100 / 25 = 80 for pupil 1234, 7 x 100 / 25 = 28 for
        // pupil 305; N is 20 here, equal to D.
        QCOMPARE(f.stored(u"Puan"_s, 1234).toDouble(), 80.0);
        // KT stores the booklet read from each sheet.
        QCOMPARE(f.stored(u"KT"_s, 1234).toString(), u"A"_s);
        QCOMPARE(f.stored(u"KT"_s, 305).toString(), u"B"_s);
        QCOMPARE(f.stored(u"D"_s, 305).toInt(), 7);
        QCOMPARE(f.stored(u"Puan"_s, 305).toDouble(), 28.0);
        QCOMPARE(f.stored(u"Urun_Kod"_s, 305).toString(), u"K1"_s);
        // The last sheet on view: pupil, counts and the band of 28 %.
        QCOMPARE(label(*w, u"LOgrNo"), u"305"_s);
        QCOMPARE(label(*w, u"LOgrAd"), u"İPEK ÖZ"_s);
        QCOMPARE(label(*w, u"LSNF"), u"5/B"_s);
        // The score label uses a decimal comma with two places.
        QCOMPARE(label(*w, u"LPuan"), u"28,00"_s);
        QCOMPARE(w->findChild<QLabel*>(u"Image8"_s)->property("band").toString(), u"orta"_s);
        // One sound per stored sheet: iyi.wav after the 80 score, kotu.wav after the 28.
        QCOMPARE(f.played, (QStringList{u"iyi.wav"_s, u"kotu.wav"_s}));
    }

    void theSettingsRowDecidesOnRectification_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("rectified");
        QTest::newRow("on") << u"True"_s << true;
        // An empty setting counts as on, the same as True.
        QTest::newRow("left empty: on") << QString() << true;
        QTest::newRow("off") << u"False"_s << false;
    }

    void theSettingsRowDecidesOnRectification()
    {
        QFETCH(QString, setting);
        QFETCH(bool, rectified);
        Fixture f;
        f.dm.TAyar.edit();
        f.dm.TAyar.field(u"OkumaPerspektif"_s).setString(setting);
        f.dm.TAyar.post();
        f.writeFrames({photo(bookSheet(u"1234"_s, u'A', KeyA), held(), 14)});
        auto w = startReading(f);
        w->Timer1Timer();
        // lastRead reports whether the last frame was rectified, following OkumaPerspektif.
        QCOMPARE(w->lastRead().rectified, rectified);
        // Either way the sheet reads: a turn of two degrees needs no warp.
        QCOMPARE(f.stored(u"D"_s, 1234).toInt(), 25);
    }

    void theWindowFitsTheScreenAndKeepsItsLayoutWhileReading()
    {
        Fixture f;
        const QString longTitle = u"Küçük Prens ile Çalıkuşu'nun Uzun ve Şaşırtıcı Yolculuğu"_s;
        f.addBook(u"K9"_s, longTitle, u"-5-"_s, KeyA, KeyB);
        QVERIFY(f.dm.Togrenci.locate(u"OgrNo"_s, {1234}));
        f.dm.Togrenci.edit();
        f.dm.Togrenci.field(u"Ad"_s).setString(u"GÜLŞEN NUR ÇİĞDEM"_s);
        f.dm.Togrenci.field(u"Soyad"_s).setString(u"KARAOSMANOĞLU ÖZTÜRK"_s);
        f.dm.Togrenci.post();
        f.writeFrames({photo(bookSheet(u"1234"_s, u'A', KeyA), held(), 15),
                       photo(bookSheet(u"4444"_s, u'A', KeyA), held(), 17)});
        telmarin::OkuFrm w(f.dm);
        w.setFrameSource(std::make_unique<omr::FolderFrameSource>(f.frames.path()));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The layout checks expect a 1024 x 768 screen; on any other screen this comparison fails
        // first.
        QCOMPARE(w.screen()->geometry().size(), QSize(1024, 768));
        auto* basla = w.findChild<QToolButton*>(u"Basla"_s);
        QCOMPARE(basla->text(), u"TARAMAYI BAŞLAT"_s);
        QStringList problems = testsupport::reachProblems(&w);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u", "_s)));
        const QSize size = w.size();
        // Control places and reach problems are taken before reading, to compare with the same
        // after long texts are shown.
        const QMap<QString, QRect> places = testsupport::controlPlaces(&w);

        // The long title picked, reading a pupil with long names and then a number nobody has.
        auto* sinif = w.findChild<QComboBox*>(u"SinifCombo"_s);
        sinif->setCurrentIndex(sinif->findText(u"5. Sınıf"_s));
        w.SinifComboCloseUp();
        auto* book = w.findChild<QComboBox*>(u"UrunAd"_s);
        book->setCurrentIndex(book->findText(longTitle));
        emit book->activated(book->currentIndex());
        w.BaslaClick();
        QCOMPARE(w.readingState(), telmarin::OkuFrm::ReadingState::Reading);
        QCOMPARE(basla->text(), u"TARAMAYI DURDUR"_s);
        w.Timer2Timer();
        w.Timer1Timer();
        QCOMPARE(f.stored(u"Urun_Ad"_s, 1234).toString(), longTitle);
        QCOMPARE(label(w, u"LOgrAd"), u"GÜLŞEN NUR ÇİĞDEM KARAOSMANOĞLU ÖZTÜRK"_s);
        // The whole name is in sight, on at most two lines.
        auto* name = w.findChild<QLabel*>(u"LOgrAd"_s);
        // The label's height for its content width must fit its content height, so the wrapped
        // name is shown whole.
        QVERIFY2(name->heightForWidth(name->contentsRect().width()) <= name->contentsRect().height(),
                 qPrintable(QString::number(name->width())));
        QCOMPARE(label(w, u"LPuan"), u"100,00"_s);
        QCOMPARE(label(w, u"LKontrol"), QString(25, u'D'));
        static_cast<omr::SequenceFrameSource*>(w.frameSource())->advance();
        w.Timer1Timer();
        // Number 4444 belongs to no pupil, so the name label shows the not-found text.
        QCOMPARE(label(w, u"LOgrAd"), u"Öğrenci Bulunamadı"_s);
        // Flushes pending layout requests so a resize caused by the longer texts would show before
        // the sizes are compared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();

        QCOMPARE(w.size(), size);
        const QStringList movedControls = testsupport::moved(places, testsupport::controlPlaces(&w));
        QVERIFY2(movedControls.isEmpty(), qPrintable(movedControls.join(u", "_s)));
        problems = testsupport::reachProblems(&w);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u", "_s)));
    }

    void framesWithoutASheetStoreNothing()
    {
        Fixture f;
        std::vector<cv::Mat> photos;
        // Only non-empty frames are kept, since an empty image cannot be written as a PNG.
        for (const sheets::FrameWithoutSheet& fw : sheets::framesWithoutSheet())
            if (!fw.frame().empty())
                photos.push_back(fw.frame());
        sheets::PhotoConditions half;
        // A sheet only 55 % in view must not be accepted, so nothing is stored and no sound plays.
        half.visibleFraction = 0.55;
        photos.push_back(photo(bookSheet(u"1234"_s, u'A', KeyA), half, 5));
        f.writeFrames(photos);
        auto w = startReading(f);
        readAll(*w, int(photos.size()));
        QCOMPARE(f.rows(), 0);
        QVERIFY(!w->lastRead().accepted);
        QVERIFY(f.played.isEmpty());
    }

    void secondReadOfAPupilReplacesTheRowSilently()
    {
        Fixture f;
        f.writeFrames({photo(bookSheet(u"1234"_s, u'A', KeyA), held(), 1),
                       photo(bookSheet(u"1234"_s, u'A', KeyA.left(10) + QString(15, u' ')), held(), 2)});
        auto w = startReading(f);
        readAll(*w, 2);
        QCOMPARE(f.rows(), 1);
        QCOMPARE(f.stored(u"D"_s, 1234).toInt(), 10);
        // Only the first read plays a sound; the replacing read plays none, and the count stays 1.
        QCOMPARE(f.played, QStringList{u"iyi.wav"_s});
        QCOMPARE(label(*w, u"OgrSay"), u"Okunan Öğrenci Sayısı :1"_s);
    }

    void unknownAndUnreadableNumbersAreNotLookedUp()
    {
        Fixture f;
        // A blank number is still accepted but not looked up: the name shows not found and the
        // number shows 0.
        f.writeFrames({photo(bookSheet(u"    "_s, u'A', KeyA), held(), 3),
                       photo(bookSheet(u"4444"_s, u'A', KeyA), held(), 4)});
        auto w = startReading(f);
        w->Timer1Timer();
        QVERIFY(w->lastRead().accepted);
        QCOMPARE(label(*w, u"LOgrAd"), u"Öğrenci Bulunamadı"_s);
        QCOMPARE(label(*w, u"LOgrNo"), u"0"_s);
        static_cast<omr::SequenceFrameSource*>(w->frameSource())->advance();
        w->Timer1Timer();
        QCOMPARE(label(*w, u"LOgrNo"), u"4444"_s);
        // Number 4444 is shown but matches no pupil, so neither frame stores a row.
        QCOMPARE(f.rows(), 0);
    }

    void whileTheStudentWindowEditsNothingIsRead()
    {
        Fixture f;
        f.writeFrames({photo(bookSheet(u"1234"_s, u'A', KeyA), held(), 6)});
        auto w = startReading(f);
        // While the pupil table is in insert state the tick reads nothing, and the tick leaves
        // that state in place; cancel ends it.
        f.dm.Togrenci.append(); // the student window is typing a new pupil
        w->Timer1Timer();
        QCOMPARE(f.rows(), 0);
        QCOMPARE(f.dm.Togrenci.state(), db::State::Insert);
        f.dm.Togrenci.cancel();
    }

    void theChosenKeyStaysWhenTheCatalogueMoves()
    {
        Fixture f;
        f.writeFrames({photo(bookSheet(u"1234"_s, u'A', KeyA), held(), 7)});
        auto w = startReading(f);
        // Another window moves the catalogue to another book.
        f.dm.TKitaplar.last();
        QCOMPARE(f.dm.TKitaplar.field(u"Urun_Kod"_s).asString(), u"K3"_s);
        w->Timer1Timer();
        QCOMPARE(f.stored(u"Urun_Kod"_s, 1234).toString(), u"K1"_s);
        QCOMPARE(f.stored(u"D"_s, 1234).toInt(), 25);
    }

    void startGuardsAndStops()
    {
        Fixture f;
        telmarin::OkuFrm w(f.dm);
        w.BaslaClick();
        // Start without a book records a message and the camera stays off.
        QCOMPARE(MessageBox::lastText(), u"Öncelikle Kitap Seçiniz."_s);
        QCOMPARE(w.readingState(), telmarin::OkuFrm::ReadingState::CameraOff);
        // Class 5 lists books 1 and 3, not the book of classes 10 and 11.
        auto* sinif = w.findChild<QComboBox*>(u"SinifCombo"_s);
        sinif->setCurrentIndex(sinif->findText(u"1. Sınıf"_s));
        w.SinifComboCloseUp();
        // K2's list -10-11- must not match class 1, so class 1 lists no books.
        QCOMPARE(f.dm.TKitaplar.recordCount(), 0); // class 1 does not list classes 10 to 12
        sinif->setCurrentIndex(sinif->findText(u"5. Sınıf"_s));
        w.SinifComboCloseUp();
        // Class 5 lists K1 and K3, the books whose lists include 5.
        QCOMPARE(f.dm.TKitaplar.recordCount(), 2);
        auto* book = w.findChild<QComboBox*>(u"UrunAd"_s);
        book->setCurrentIndex(book->findText(u"Anahtarsız"_s));
        emit book->activated(book->currentIndex());
        w.BaslaClick();
        // K3's key is blanks, so start is refused with a message and the camera stays off.
        QCOMPARE(
            MessageBox::lastText(),
            u"Seçilen Kitaba Ait Cevap Anahtarı Girilmemiş.! LÜTFEN ÖNCELİKLE CEVAP ANAHTARINI GİRİNİZ.!"_s);
        QCOMPARE(w.readingState(), telmarin::OkuFrm::ReadingState::CameraOff);
        // Starting with the camera off turns it on; a class change while reading stops reading.
        book->setCurrentIndex(book->findText(u"Ali'nin Kitabı"_s));
        emit book->activated(book->currentIndex());
        f.writeFrames({photo(bookSheet(u"1234"_s, u'A', KeyA), held(), 8)});
        w.setFrameSource(std::make_unique<omr::FolderFrameSource>(f.frames.path()));
        w.BaslaClick();
        QCOMPARE(w.readingState(), telmarin::OkuFrm::ReadingState::Reading);
        // A class change while reading stops reading but keeps the camera on.
        w.SinifComboCloseUp();
        QCOMPARE(w.readingState(), telmarin::OkuFrm::ReadingState::CameraOn);
        book->setCurrentIndex(book->findText(u"Ali'nin Kitabı"_s));
        emit book->activated(book->currentIndex());
        w.BaslaClick();
        QCOMPARE(w.readingState(), telmarin::OkuFrm::ReadingState::Reading);
        // Turning the camera off while reading stops reading too, and the start button text goes
        // back.
        w.CamOnClick(); // camera off while reading stops reading too
        QCOMPARE(w.readingState(), telmarin::OkuFrm::ReadingState::CameraOff);
        QCOMPARE(w.findChild<QToolButton*>(u"Basla"_s)->text(), u"TARAMAYI BAŞLAT"_s);
    }

    void escapeDoesNotEndReading()
    {
        Fixture f;
        f.writeFrames({photo(bookSheet(u"1234"_s, u'A', KeyA), held(), 16)});
        auto w = startReading(f);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Wherever the focus is, a stray Escape leaves the window open and reading.
        for (const QString& focus : {u"Basla"_s, u"SinifCombo"_s, u"Contrast"_s, u"RzDBGrid1"_s}) {
            auto* target = w->findChild<QWidget*>(focus);
            QVERIFY2(target, qPrintable(focus));
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY2(w->isVisible(), qPrintable(focus));
            QCOMPARE(w->readingState(), telmarin::OkuFrm::ReadingState::Reading);
        }
        w->Timer1Timer();
        QCOMPARE(f.rows(), 1);
        // The window's own close still ends reading and closes it.
        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        QCOMPARE(w->readingState(), telmarin::OkuFrm::ReadingState::CameraOff);
    }

    void deleteAllRemovesEveryBranchOfTheClassForThatBookOnly()
    {
        Fixture f;
        f.writeFrames({photo(bookSheet(u"1234"_s, u'A', KeyA), held(), 9),
                       photo(bookSheet(u"0305"_s, u'A', KeyA), held(), 10),
                       photo(bookSheet(u"0077"_s, u'A', KeyA), held(), 13)});
        auto w = startReading(f);
        readAll(*w, 3);
        // All three pupils are stored, including 77 of class 6, because no branch was chosen.
        QCOMPARE(f.rows(), 3); // pupil 77 of class 6 is read too: no branch chosen
        // Answering No leaves all three rows.
        MessageBox::setNextAnswer(MessageBox::Answer::No);
        w->RzToolButton2Click();
        QCOMPARE(f.rows(), 3);
        MessageBox::setNextAnswer(MessageBox::Answer::Yes);
        w->RzToolButton2Click();
        QCOMPARE(MessageBox::lastText(), u" Sınava TÜM Öğrenciler Silinecek Eminmisiniz ?"_s);
        // Answering Yes removes both class 5 rows of K1, branches A and B alike, and keeps pupil
        // 77's class 6 row.
        QCOMPARE(f.rows(), 1);
        QCOMPARE(f.stored(u"Sinif"_s, 77).toString(), u"6"_s);
    }
};

QTEST_MAIN(TestBookReading)
#include "TestBookReading.moc"
