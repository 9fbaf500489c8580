/*
 * Drives the student, dealer, forms and contact windows as a user would, clicking named buttons
 * and typing into named boxes, then checks the outcome with SQL counts and reads. Message boxes,
 * file dialogs and document opening go through platform classes whose test hooks record what was
 * shown and supply the next answer or file name, so nothing blocks. Fixture puts students and
 * dealers straight into the data module's tables before a window is built. The answer or file name
 * must be set before the click that asks for it.
 */
#include "telmarin/TempTelmarin.h"

#include "app/common/PictureBox.h"
#include "core/ProgramInfo.h"
#include "data/Field.h"
#include "data/JpegBlob.h"
#include "platform/DocumentOpener.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "support/widgets/Controls.h"
#include "support/widgets/Typing.h"
#include "telmarin/info/BayiFrm.h"
#include "telmarin/students/OgrFrm.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::MessageBox;
using testsupport::click;
using testsupport::typeInto;

namespace {

struct Fixture : testsupport::TempTelmarin
{
    // The photo is written only when given, so by default RESIMJPG is left unset.
    void addStudent(int no, const QString& ad, const QString& sinif = u"5"_s, const QString& sube = u"A"_s,
                    const QByteArray& photo = {})
    {
        db::Table& s = dm.Togrenci;
        s.append();
        s.field(u"OgrNo"_s).setInt(no);
        s.field(u"Ad"_s).setString(ad);
        s.field(u"Sinif"_s).setString(sinif);
        s.field(u"Sube"_s).setString(sube);
        if (!photo.isEmpty())
            s.field(u"RESIMJPG"_s).setBlob(photo);
        s.post();
    }
    int students() { return scalar(u"SELECT count(*) FROM Ogrenci"_s).toInt(); }
    QVariant stored(int no, const QString& field)
    {
        return scalar(u"SELECT "_s + field + u" FROM Ogrenci WHERE OgrNo = :n"_s, {{u"n"_s, no}});
    }
    // Every dealer gets phone 0312, which the detail view is later checked against.
    void addDealer(const QString& city, const QString& firm)
    {
        dm.TBayi.append();
        dm.TBayi.field(u"Sehir"_s).setString(city);
        dm.TBayi.field(u"FirmaAd"_s).setString(firm);
        dm.TBayi.field(u"Tel"_s).setString(u"0312"_s);
        dm.TBayi.post();
    }
};

// A 20×20 single-colour image encoded as JPEG, in the form the photo column stores.
QByteArray jpegOf(Qt::GlobalColor color)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(color);
    return db::encodeJpeg(image);
}

} // namespace

class TestTelmarinWindows final : public QObject
{
    Q_OBJECT

private slots:
    void newThenCancelAddsNothing()
    {
        Fixture f;
        telmarin::OgrFrm w(f.dm);
        w.show();
        QVERIFY(!w.editorShown());
        // SpeedButton1 opens the editor on a new record; RzBitBtn2 cancels it, so the typed name
        // must not reach the table.
        click(&w, u"SpeedButton1"_s);
        QVERIFY(w.editorShown());
        typeInto(&w, u"RzDBEdit2"_s, u"ayşe"_s);
        click(&w, u"RzBitBtn2"_s);
        QVERIFY(!w.editorShown());
        QCOMPARE(f.students(), 0);
    }

    void newStudentSavedUpperCased()
    {
        Fixture f;
        telmarin::OgrFrm w(f.dm);
        w.show();
        click(&w, u"SpeedButton1"_s);
        typeInto(&w, u"RzDBEdit1"_s, u"12"_s);
        typeInto(&w, u"RzDBEdit2"_s, u"işıl"_s);
        typeInto(&w, u"RzDBEdit4"_s, u"5"_s);
        // RzBitBtn1 saves; no message box means the entry passed its checks.
        click(&w, u"RzBitBtn1"_s);
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(!w.editorShown());
        // Upper-casing follows Turkish rules, so "işıl" becomes "İŞIL".
        QCOMPARE(f.stored(12, u"Ad"_s).toString(), u"İŞIL"_s); // Turkish rules: i -> İ, ı -> I
        QVERIFY(!w.findChild<QLineEdit*>(u"RzDBEdit12"_s));    // no parent-name box here
    }

    void numberRefusals_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        // Each row: whether a new record is started, the number typed, and the exact refusal text,
        // line break included.
        QTest::newRow("new, empty") << true << QString() << u"Lütfen Öğrenci Numarası Giriniz"_s;
        QTest::newRow("new, taken")
            << true << u"7"_s
            << u"7 Numarası İle Daha Önce Öğrenci Kaydı Yapılmış\nLütfen Numarayı Kontrol "
               u"Edip Tekrar Deneyin"_s;
        // A change to a number in use is refused too.
        QTest::newRow("change, taken") << false << u"7"_s
                                       << u"7 Numarası İle Daha Önce Öğrenci Kaydı Yapılmış\nLütfen Numarayı "
                                          u"Kontrol Edip Tekrar Deneyin"_s;
    }

    void numberRefusals()
    {
        QFETCH(bool, adding);
        QFETCH(QString, number);
        QFETCH(QString, message);
        Fixture f;
        f.addStudent(7, u"ALİ"_s);
        f.addStudent(8, u"CAN"_s);
        // Student 8 is made current, so SpeedButton2 edits 8 and typing 7 collides with the other
        // student.
        QVERIFY(f.dm.Togrenci.locate(u"OgrNo"_s, {8}));
        telmarin::OgrFrm w(f.dm);
        w.show();
        click(&w, adding ? u"SpeedButton1"_s : u"SpeedButton2"_s);
        auto* box = w.numberBox();
        // The box is cleared first so the typed number replaces whatever was there.
        box->clear();
        testsupport::typeText(box, number);
        click(&w, u"RzBitBtn1"_s);
        QCOMPARE(MessageBox::lastText(), message);
        // A refusal leaves the editor open and the table still editing; closing the window must
        // cancel that edit, leaving both students and 8's name unchanged.
        QVERIFY(w.editorShown());
        QVERIFY(f.dm.Togrenci.isEditing());
        w.close();
        QCOMPARE(f.dm.Togrenci.state(), db::State::Browse);
        QCOMPARE(f.students(), 2);
        QCOMPARE(f.stored(8, u"Ad"_s).toString(), u"CAN"_s);
    }

    void deleteOnlyOnYesAndEditorStays()
    {
        Fixture f;
        f.addStudent(3, u"A"_s);
        telmarin::OgrFrm w(f.dm);
        w.show();
        // Answered No, the delete changes nothing and the editor stays open.
        MessageBox::setNextAnswer(MessageBox::Answer::No);
        click(&w, u"SpeedButton3"_s);
        QCOMPARE(MessageBox::lastText(), u"Öğrenci Kaydı Silinecek Onaylıyormusunuz"_s);
        QVERIFY(w.editorShown());
        QCOMPARE(f.students(), 1);
        MessageBox::setNextAnswer(MessageBox::Answer::Yes);
        click(&w, u"SpeedButton3"_s);
        QCOMPARE(f.students(), 0);
        QVERIFY(w.editorShown());
        // Nothing left: no question.
        MessageBox::clearShown();
        click(&w, u"SpeedButton3"_s);
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void photoLoadedWhileBrowsingIsStoredBySave()
    {
        Fixture f;
        f.addStudent(4, u"A"_s);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString png = f.dir.filePath(u"foto.png"_s);
        QVERIFY(image.save(png));
        telmarin::OgrFrm w(f.dm);
        w.show();
        click(&w, u"SpeedButton3"_s); // editor page, browsing (question answered No)
        // A cancelled dialog changes nothing.
        platform::FileDialog::setNextFileName(QString());
        click(&w, u"SpeedButton7"_s);
        QVERIFY(!w.editorPhoto()->hasPicture());
        // A PNG is loaded while browsing; the editor shows it and the table goes into editing, and
        // the save stores it as JPEG.
        platform::FileDialog::setNextFileName(png);
        click(&w, u"SpeedButton7"_s);
        QVERIFY(w.editorPhoto()->hasPicture());
        QVERIFY(f.dm.Togrenci.isEditing());
        click(&w, u"RzBitBtn1"_s);
        QVERIFY(db::looksLikeJpeg(f.stored(4, u"RESIMJPG"_s).toByteArray()));
        QVERIFY(w.listPhoto()->hasPicture());
    }

    void photoDialogOffersPictureFilesThenEveryFile()
    {
        Fixture f;
        f.addStudent(4, u"A"_s);
        telmarin::OgrFrm w(f.dm);
        w.show();
        click(&w, u"SpeedButton2"_s);
        platform::FileDialog::setNextFileName(QString());
        click(&w, u"SpeedButton7"_s);
        // Filters are separated by ";;": picture files first, then every file.
        const QStringList filters = platform::FileDialog::lastFilter().split(u";;"_s);
        QCOMPARE(filters.size(), 2);
        QVERIFY2(filters[0].startsWith(u"Resim Dosyaları ("_s), qPrintable(filters[0]));
        QCOMPARE(filters[1], u"Tüm Dosyalar (*)"_s);
        // The patterns between the brackets, as the dialog matches them (case-sensitively on Linux).
        const QString inBrackets = filters[0].section(u'(', 1).chopped(1);
        // Matches a name against each pattern as the dialog would; wildcardToRegularExpression
        // anchors the whole name, and matching is case-sensitive, so "IMG_0001.JPG" needs an
        // upper-case pattern of its own, and "jpg" without a dot matches none.
        auto listed = [&](const QString& name) {
            for (const QString& pattern : inBrackets.split(u' ', Qt::SkipEmptyParts))
                if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
                        .match(name)
                        .hasMatch())
                    return true;
            return false;
        };
        for (const QString& picture : {u"IMG_0001.JPG"_s, u"çiğdem.jpg"_s, u"vesikalık.jpeg"_s, u"foto.PNG"_s,
                                       u"tarama.bmp"_s, u"eski.gif"_s, u"simge.ico"_s})
            QVERIFY2(listed(picture), qPrintable(picture));
        for (const QString& other : {u"notlar.txt"_s, u"liste.xlsx"_s, u"jpg"_s})
            QVERIFY2(!listed(other), qPrintable(other));
        // The dialog was cancelled, so the editor still has no picture.
        QVERIFY(!w.editorPhoto()->hasPicture());
    }

    void removedPhotoComesBackOnCancel()
    {
        Fixture f;
        const QByteArray old = jpegOf(Qt::green);
        f.addStudent(5, u"A"_s, u"5"_s, u"A"_s, old);
        telmarin::OgrFrm w(f.dm);
        w.show();
        click(&w, u"SpeedButton2"_s);
        // SpeedButton11 removes the photo in the editor; cancelling must bring back the list's
        // photo and leave the stored bytes as they were.
        click(&w, u"SpeedButton11"_s);
        QVERIFY(!w.editorPhoto()->hasPicture());
        click(&w, u"RzBitBtn2"_s);
        QVERIFY(w.listPhoto()->hasPicture());
        QCOMPARE(f.stored(5, u"RESIMJPG"_s).toByteArray(), old);
    }

    void listShowsTheReadingWindowsFilter()
    {
        Fixture f;
        f.addStudent(1, u"A"_s, u"5"_s, u"A"_s);
        f.addStudent(2, u"B"_s, u"6"_s, u"B"_s);
        // The table is filtered before the window is built; the grid must show that filter's one
        // row, without the window being shown.
        f.dm.Togrenci.setFilter(u"Sube='B' And Sinif='6'"_s);
        f.dm.Togrenci.setFiltered(true);
        telmarin::OgrFrm w(f.dm);
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        QCOMPARE(w.grid()->horizontalHeader()->model()->headerData(2, Qt::Horizontal).toString(),
                 u"Numara"_s);
    }

    void photoAndGridDoNotOverlap_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("everyColumnInSight");
        // The room beside the main window's button column on a 1024x768 screen, where the window
        // opens maximised; its own size (the grid may scroll sideways); a large screen.
        QTest::newRow("1024x768, maximised") << QSize(908, 719) << true;
        QTest::newRow("own size") << QSize(663, 492) << false;
        QTest::newRow("1920x1080, maximised") << QSize(1804, 1031) << true;
    }

    void photoAndGridDoNotOverlap()
    {
        QFETCH(QSize, size);
        QFETCH(bool, everyColumnInSight);
        Fixture f;
        f.addStudent(1, u"ÇİĞDEM"_s, u"5"_s, u"A"_s, jpegOf(Qt::blue));
        telmarin::OgrFrm w(f.dm);
        w.resize(size);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Both rectangles are mapped into the window's coordinates so they can be compared.
        const QWidget* photo = w.listPhoto();
        const QTableView* grid = w.grid();
        const QRect photoRect(photo->mapTo(&w, QPoint()), photo->size());
        const QRect gridRect(grid->mapTo(&w, QPoint()), grid->size());
        QVERIFY2(!photoRect.intersects(gridRect),
                 qPrintable(u"photo %1,%2 %3x%4, grid %5,%6 %7x%8"_s.arg(photoRect.x())
                                .arg(photoRect.y())
                                .arg(photoRect.width())
                                .arg(photoRect.height())
                                .arg(gridRect.x())
                                .arg(gridRect.y())
                                .arg(gridRect.width())
                                .arg(gridRect.height())));
        QVERIFY(w.rect().contains(photoRect) && w.rect().contains(gridRect));
        // The photo keeps at least 100×120 pixels at every size tried.
        QVERIFY(photo->width() >= 100 && photo->height() >= 120);
        // Every column of the grid in sight, none under the photo.
        const QHeaderView* head = grid->horizontalHeader();
        // Runs only for the maximised sizes: each column must start and end inside the grid's
        // viewport.
        for (int c = 0; everyColumnInSight && c < head->count(); ++c) {
            const int left = head->sectionViewportPosition(c);
            QVERIFY2(left >= 0 && left + head->sectionSize(c) <= grid->viewport()->width(),
                     qPrintable(head->model()->headerData(c, Qt::Horizontal).toString()));
        }
    }

    void dealersFollowTheProvinceAndTheFilterStays()
    {
        Fixture f;
        f.addDealer(u"Ankara"_s, u"KİTAP EVİ"_s);
        f.addDealer(u"İstanbul"_s, u"OKUL DÜNYASI"_s);
        f.addDealer(u"İSTANBUL"_s, u"BÜYÜK HARF"_s);
        f.addDealer(u"Ali'nin İli"_s, u"TIRNAKLI"_s);
        {
            telmarin::BayiFrm w(f.dm);
            // The province picker lists 81 provinces; all four dealers are shown before any
            // province is picked.
            QCOMPARE(w.provincePicker()->count(), 81);
            QCOMPARE(w.grid()->model()->rowCount(), 4);
            w.provincePicker()->setCurrentText(u"İstanbul"_s);
            // ilcomboCloseUp applies the picker's text as TBayi's filter; the detail boxes then
            // show the current dealer.
            w.ilcomboCloseUp();
            // Compared case-sensitively: the upper-case spelling is another province.
            QCOMPARE(f.dm.TBayi.recordCount(), 1);
            QCOMPARE(w.detail(u"FirmaAd"_s)->text(), u"OKUL DÜNYASI"_s);
            QCOMPARE(w.detail(u"Tel"_s)->text(), u"0312"_s);
            // A province with an apostrophe must still match its one dealer.
            w.provincePicker()->setCurrentText(u"Ali'nin İli"_s);
            w.ilcomboCloseUp();
            QCOMPARE(f.dm.TBayi.recordCount(), 1);
            w.provincePicker()->setCurrentText(u"Kars"_s);
            w.ilcomboCloseUp();
            // No dealer in Kars: the detail boxes are empty.
            QCOMPARE(f.dm.TBayi.recordCount(), 0);
            QVERIFY(w.detail(u"FirmaAd"_s)->text().isEmpty());
            // Ankara is the last choice before the window is destroyed at the end of the block.
            w.provincePicker()->setCurrentText(u"Ankara"_s);
            w.ilcomboCloseUp();
        }
        // Reopened: the last province's dealers under an empty picker.
        telmarin::BayiFrm again(f.dm);
        QVERIFY(again.provincePicker()->currentText().isEmpty());
        // The new window leaves the previous filter on TBayi, so only Ankara's dealer is shown.
        QCOMPARE(f.dm.TBayi.recordCount(), 1);
        // Cleared: every dealer.
        again.provincePicker()->setCurrentText(QString());
        again.ilcomboCloseUp();
        QCOMPARE(f.dm.TBayi.recordCount(), 4);
        // The address's second line stands under its first, beside the captions.
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.detail(u"Adres2"_s)->x(), again.detail(u"Adresi1"_s)->x());
        QVERIFY(again.detail(u"Adres2"_s)->x() > again.detail(u"FirmaAd"_s)->x());
    }

    void documentButtonsOpenTheirOwnFile()
    {
        Fixture f;
        platform::DocumentOpener::setTestMode(true);
        // Two of the forms are created as empty files under f.dir; the opener only records paths
        // in test mode.
        QDir(f.dir.path()).mkpath(u"form"_s);
        for (const char16_t* name : {u"form/telmarin (abcd).pdf", u"form/ABCD.pdf"})
            QFile(f.dir.filePath(QString::fromUtf16(name))).open(QIODevice::WriteOnly);
        telmarin::OpFormFrm w;
        click(&w, u"RzToolButton2"_s);
        click(&w, u"RzToolButton5"_s);
        // Buttons 2 and 5 map to the two created files; button 7's file does not exist, so nothing
        // is opened.
        click(&w, u"RzToolButton7"_s); // missing: nothing, silently
        QCOMPARE(platform::DocumentOpener::opened(),
                 (QStringList{QDir(f.dir.path()).filePath(u"form/telmarin (abcd).pdf"_s),
                              QDir(f.dir.path()).filePath(u"form/ABCD.pdf"_s)}));
        QVERIFY(MessageBox::shown().isEmpty());
        // fileOf gives each button's path relative to the programme directory.
        QCOMPARE(telmarin::OpFormFrm::fileOf(u"RzToolButton3"_s), u"form/telmarin (abcde).pdf"_s);
        QCOMPARE(telmarin::OpFormFrm::fileOf(u"RzToolButton7"_s), u"form/QZW125SORU.pdf"_s);
        // Test mode is switched off again for the tests that follow in this run.
        platform::DocumentOpener::setTestMode(false);
    }

    void everyDocumentButtonOpensAFormThatShipsWithTheProgramme()
    {
        // The build puts the shipped forms beside the executables, where an installation has them.
        core::setProgramDir(QCoreApplication::applicationDirPath());
        // Clicks all seven buttons and records what each opens.
        platform::DocumentOpener::setTestMode(true);
        telmarin::OpFormFrm w;
        for (int i = 1; i <= 7; ++i)
            click(&w, u"RzToolButton"_s + QString::number(i));
        const QStringList opened = platform::DocumentOpener::opened();
        platform::DocumentOpener::setTestMode(false);
        QCOMPARE(opened.size(), 7);
        // Seven distinct paths: no two buttons open the same form.
        QCOMPARE(QSet<QString>(opened.begin(), opened.end()).size(), 7);
        for (const QString& path : opened) {
            QFile pdf(path);
            QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(path));
            // Every form must start with the PDF magic "%PDF-".
            QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
        }
    }

    void contactTextIsReplaceable()
    {
        Fixture f;
        // Without iletisim.txt there are two built-in groups, neither empty.
        const QStringList builtIn = telmarin::Iletisim::groups(f.dir.path());
        QCOMPARE(builtIn.size(), 2);
        QVERIFY(!builtIn[0].isEmpty() && !builtIn[1].isEmpty());
        QFile own(f.dir.filePath(u"iletisim.txt"_s));
        QVERIFY(own.open(QIODevice::WriteOnly));
        // A line "---" separates groups; the CRLF line ends must not reach the texts.
        own.write("Yayınevi\r\n---\r\nDestek 1\r\n");
        own.close();
        QCOMPARE(telmarin::Iletisim::groups(f.dir.path()), (QStringList{u"Yayınevi"_s, u"Destek 1"_s}));
        telmarin::Iletisim page;
        // A newly built page shows the replaced text in its second group's label.
        QVERIFY(page.findChild<QLabel*>(u"RzGroupBox2Text"_s)->text().contains(u"Destek 1"_s));
    }
};

QTEST_MAIN(TestTelmarinWindows)
#include "TestTelmarinWindows.moc"
