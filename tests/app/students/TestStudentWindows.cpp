/*
 * Tests the student list and student editor windows against a temporary database holding the
 * Ogrenci table. Students are appended through Togrenci, and tests check the stored columns, the
 * shared cursor and the message boxes raised. Most tests either drive the editor directly after
 * putting Togrenci into append or edit themselves, or call a list action and answer its modal
 * editor from a whenModalOpens handler. Photos go through file names set in advance on
 * platform::FileDialog. Each photo is checked as stored JPEG, as NULL, or as old bytes kept
 * unchanged. The last two tests damage the database file on disk and check that the failure is
 * named once and the windows still close.
 */
#include "app/common/PictureBox.h"
#include "app/students/StudentEditor.h"
#include "app/students/StudentList.h"
#include "data/Field.h"
#include "data/JpegBlob.h"
#include "dorvika/TDM.h"
#include "dorvika/TempDorvika.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "support/widgets/Controls.h"
#include "support/widgets/ModalDriver.h"
#include "support/widgets/Typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using platform::MessageBox;
using testsupport::child;
using testsupport::click;
using testsupport::typeInto;

namespace {

// Adds helpers for appending students and reading their columns back with plain SQL.
struct Fixture : testsupport::TempDorvika
{
    // Appends and posts one student through Togrenci, which leaves the cursor on that new row. An
    // empty photo leaves RESIMJPG unset, so it stays NULL.
    void addStudent(int no, const QString& ad, const QString& soyad, const QByteArray& photo = {})
    {
        db::Table& t = dm.Togrenci;
        t.append();
        t.field(u"OgrNo").setInt(no);
        t.field(u"Ad").setString(ad);
        t.field(u"Soyad").setString(soyad);
        if (!photo.isEmpty())
            t.field(u"RESIMJPG").setBlob(photo);
        t.post();
    }

    // Reads one column of the student with the given number. The field name is joined into the
    // query text, so only fixed column names are passed.
    QVariant stored(int no, const QString& field)
    {
        return scalar(u"SELECT "_s + field + u" FROM Ogrenci WHERE OgrNo = :n"_s, {{u"n"_s, no}});
    }

    int students() { return scalar(u"SELECT count(*) FROM Ogrenci"_s).toInt(); }

    // Writes a 40×30 red picture in the given format, letting a test choose which kind of file the
    // editor is given.
    QString writeImage(const QString& name, const char* format)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = dir.filePath(name);
        image.save(path, format);
        return path;
    }
};

// Builds a valid JPEG of a plain colour, so tests can compare stored photo bytes exactly.
QByteArray jpegOf(Qt::GlobalColor color)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(color);
    return db::encodeJpeg(image);
}

} // namespace

class TestStudentWindows final : public QObject
{
    Q_OBJECT

private slots:
    void newStudentUpperCasedWithoutPhoto();
    void numberRefusals_data();
    void numberRefusals();
    void photoLoadStoresJpeg();
    void unreadablePhotoFileIgnored();
    void removePhotoThenExitKeepsIt();
    void brokenPhotoBlobReported();
    void deleteOnlyOnYes();
    void sortingByTitles();
    void changeOnEmptyListCreates();
    void enterMovesToTheNextBox();
    void untouchedPhotoStoredAgainAsJpeg();
    void importButtonOpensTheImport();
    void damagedPhotoPageShowsEmptyRowsAndTheListCloses();
    void listOnATableThatDidNotOpenIsRefusedNamingTheFile();
};

// Adds a student through the list's modal editor. Typed text is upper-cased with Turkish rules:
// "ayşe ipek" becomes "AYŞE İPEK" and "ışık" becomes "IŞIK". Digits are kept as typed.
void TestStudentWindows::newStudentUpperCasedWithoutPhoto()
{
    Fixture f;
    app::StudentList list(f.dm);
    // The handler receives the modal editor that newStudent opens. It types and presses RzBitBtn1
    // while newStudent is still waiting for the dialog.
    testsupport::whenModalOpens([&](QDialog* d) {
        typeInto(d, u"RzDBEdit1"_s, u"125"_s);
        typeInto(d, u"RzDBEdit2"_s, u"ayşe ipek"_s);
        typeInto(d, u"RzDBEdit3"_s, u"ışık"_s);
        typeInto(d, u"RzDBEdit4"_s, u"8"_s);
        typeInto(d, u"RzDBEdit5"_s, u"a"_s);
        typeInto(d, u"RzDBEdit13"_s, u"12345678901"_s);
        click(d, u"RzBitBtn1"_s);
    });
    list.newStudent();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(f.stored(125, u"Ad"_s).toString(), u"AYŞE İPEK"_s);
    QCOMPARE(f.stored(125, u"Soyad"_s).toString(), u"IŞIK"_s);
    QCOMPARE(f.stored(125, u"Sube"_s).toString(), u"A"_s);
    QCOMPARE(f.stored(125, u"TCkimlik"_s).toString(), u"12345678901"_s);
    // No photo was chosen, so RESIMJPG stays NULL rather than holding an empty blob.
    QVERIFY(f.stored(125, u"RESIMJPG"_s).isNull());
    QVERIFY(!list.photo()->hasPicture());
    QCOMPARE(f.dm.Togrenci.state(), db::State::Browse);
}

// Four cases: a missing or already-taken number, each for a new row and for a change to an
// existing one. The change case edits student 8, so 7 is taken.
void TestStudentWindows::numberRefusals_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    const QString taken =
        u"7 Numarası İle Daha Önce Öğrenci Kaydı Yapılmış\nLütfen Numarayı Kontrol Edip Tekrar Deneyin"_s;
    QTest::newRow("add without a number") << true << QString() << u"Lütfen Öğrenci Numarası Giriniz"_s;
    QTest::newRow("add with a taken number") << true << u"7"_s << taken;
    QTest::newRow("change without a number") << false << QString() << u"Lütfen Öğrenci Numarası Giriniz"_s;
    QTest::newRow("change to a taken number") << false << u"7"_s << taken;
}

void TestStudentWindows::numberRefusals()
{
    QFETCH(bool, adding);
    QFETCH(QString, number);
    QFETCH(QString, message);
    Fixture f;
    f.addStudent(7, u"ALİ"_s, u"VELİ"_s);
    f.addStudent(8, u"CAN"_s, u"SU"_s);
    if (adding) {
        f.dm.Togrenci.append();
    } else {
        // For the change case the cursor is put on student 8 and the table into edit before the
        // editor is built, the state the list normally sets up.
        QVERIFY(f.dm.Togrenci.locate(u"OgrNo"_s, {8}));
        f.dm.Togrenci.edit();
    }
    {
        app::StudentEditor editor(f.dm);
        editor.show();
        typeInto(&editor, u"RzDBEdit2"_s, u"yeni"_s);
        auto* box = editor.numberBox();
        box->clear();
        testsupport::typeText(box, number);
        // A refused save must show the message, keep the editor open and keep the row pending, so
        // the user can correct the number.
        editor.save();
        QCOMPARE(MessageBox::lastText(), message);
        QVERIFY(editor.isVisible());
        QVERIFY(f.dm.Togrenci.isEditing());
        editor.reject();
    }
    // Rejecting the editor cancels the pending row. Neither the two students nor their names
    // change.
    QCOMPARE(f.dm.Togrenci.state(), db::State::Browse);
    QCOMPARE(f.students(), 2);
    QCOMPARE(f.stored(8, u"Ad"_s).toString(), u"CAN"_s);
    QCOMPARE(f.stored(7, u"Ad"_s).toString(), u"ALİ"_s);
}

// Loads a photo file into an existing student. A cancelled file dialog changes nothing. The loaded
// photo is written to the pending row as JPEG at once and kept on RzBitBtn1.
void TestStudentWindows::photoLoadStoresJpeg()
{
    Fixture f;
    f.addStudent(3, u"A"_s, u"B"_s);
    const QString png = f.writeImage(u"photo.png"_s, "PNG");
    QVERIFY(f.dm.Togrenci.locate(u"OgrNo"_s, {3}));
    f.dm.Togrenci.edit();
    app::StudentEditor editor(f.dm);
    editor.show();
    // A cancelled dialog changes nothing.
    platform::FileDialog::setNextFileName(QString());
    click(&editor, u"SpeedButton1"_s);
    QVERIFY(!editor.photo()->hasPicture());
    platform::FileDialog::setNextFileName(png);
    click(&editor, u"SpeedButton1"_s);
    QVERIFY(editor.photo()->hasPicture());
    // Stored at once into the pending row.
    QVERIFY(db::looksLikeJpeg(f.dm.Togrenci.field(u"RESIMJPG").asBlob()));
    // After SpeedButton2 the picture is no longer shown stretched.
    click(&editor, u"SpeedButton2"_s);
    QVERIFY(!editor.photo()->stretched());
    click(&editor, u"RzBitBtn1"_s);
    QVERIFY(!editor.isVisible());
    QVERIFY(db::looksLikeJpeg(f.stored(3, u"RESIMJPG"_s).toByteArray()));
    QVERIFY(MessageBox::shown().isEmpty());
}

// A file that is not a picture is passed over without a message. The earlier photo stays both on
// screen and in the pending field.
void TestStudentWindows::unreadablePhotoFileIgnored()
{
    Fixture f;
    const QByteArray old = jpegOf(Qt::blue);
    f.addStudent(4, u"A"_s, u"B"_s, old);
    QFile junk(f.dir.filePath(u"not-a-picture.jpg"_s));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("this is no picture");
    junk.close();
    f.dm.Togrenci.edit();
    app::StudentEditor editor(f.dm);
    QVERIFY(editor.photo()->hasPicture());
    platform::FileDialog::setNextFileName(junk.fileName());
    click(&editor, u"SpeedButton1"_s);
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(editor.photo()->hasPicture());
    QCOMPARE(f.dm.Togrenci.field(u"RESIMJPG").asBlob(), old);
}

// Removing the photo clears the pending field at once. Cancelling with RzBitBtn2 brings the stored
// photo back, while saving with RzBitBtn1 makes it NULL for good.
void TestStudentWindows::removePhotoThenExitKeepsIt()
{
    Fixture f;
    const QByteArray old = jpegOf(Qt::green);
    f.addStudent(5, u"A"_s, u"B"_s, old);
    app::StudentList list(f.dm);
    QVERIFY(list.photo()->hasPicture());
    testsupport::whenModalOpens([&](QDialog* d) {
        click(d, u"SpeedButton11"_s);
        QVERIFY(!child<app::PictureBox>(d, u"Image1"_s)->hasPicture());
        QVERIFY(f.dm.Togrenci.field(u"RESIMJPG").isNull());
        click(d, u"RzBitBtn2"_s);
    });
    list.changeStudent();
    QCOMPARE(f.stored(5, u"RESIMJPG"_s).toByteArray(), old);
    // The list's own picture box follows the stored row after the editor closes.
    QVERIFY(list.photo()->hasPicture());

    // Remove and save: the photo is gone for good.
    testsupport::whenModalOpens([&](QDialog* d) {
        click(d, u"SpeedButton11"_s);
        click(d, u"RzBitBtn1"_s);
    });
    list.changeStudent();
    QVERIFY(f.stored(5, u"RESIMJPG"_s).isNull());
    QVERIFY(!list.photo()->hasPicture());
}

// A stored blob that is not a JPEG is reported once as Critical when the editor is built, and the
// picture box stays empty.
void TestStudentWindows::brokenPhotoBlobReported()
{
    Fixture f;
    f.addStudent(6, u"A"_s, u"B"_s, QByteArrayLiteral("garbage, no jpeg"));
    f.dm.Togrenci.edit();
    app::StudentEditor editor(f.dm);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().kind, MessageBox::Kind::Critical);
    QVERIFY(!editor.photo()->hasPicture());
}

// Deleting from an empty list asks nothing. Otherwise the current row is deleted only after a Yes
// answer to the confirmation.
void TestStudentWindows::deleteOnlyOnYes()
{
    Fixture f;
    app::StudentList list(f.dm);
    list.deleteStudent();
    QVERIFY(MessageBox::shown().isEmpty());

    f.addStudent(1, u"A"_s, u"B"_s);
    f.addStudent(2, u"C"_s, u"D"_s);
    QVERIFY(f.dm.Togrenci.locate(u"OgrNo"_s, {1}));
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    // With a No answer the question is still shown, but both students remain.
    list.deleteStudent();
    QCOMPARE(MessageBox::lastText(), u"Öğrenci KAydı Silinecek Onaylıyormusunuz"_s);
    QCOMPARE(f.students(), 2);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    list.deleteStudent();
    QCOMPARE(f.students(), 1);
    // Student 1, the current row when Yes was given, is the one deleted. The count drops from 2 to
    // 1.
    QCOMPARE(f.stored(1, u"Ad"_s).toString(), u"<none>"_s);
}

// Header clicks change Togrenci's order, which is read by moving to its first row. Column 0 puts
// number 10 first. Column 3 switches to IDXAD, so ALİ (10) stays first. Column 2 switches to
// IDXSoyad.
void TestStudentWindows::sortingByTitles()
{
    Fixture f;
    f.addStudent(30, u"CEM"_s, u"AK"_s);
    f.addStudent(10, u"ALİ"_s, u"CAN"_s);
    f.addStudent(20, u"BORA"_s, u"BAŞ"_s);
    app::StudentList list(f.dm);
    QHeaderView* header = list.grid()->horizontalHeader();
    QCOMPARE(header->model()->headerData(1, Qt::Horizontal).toString(), u"SNF"_s);
    QCOMPARE(header->model()->headerData(5, Qt::Horizontal).toString(), u"TC Kimlik"_s);
    QCOMPARE(header->count(), 6);
    // Moves the shared cursor to the first row and returns its number. This is how each new sort
    // order is observed.
    auto firstNumber = [&] {
        f.dm.Togrenci.first();
        return f.dm.Togrenci.field(u"OgrNo").asInt();
    };
    // Before any click, 30, the first one appended, is first.
    QCOMPARE(firstNumber(), 30);
    emit list.grid()->horizontalHeader()->sectionClicked(1);
    QCOMPARE(firstNumber(), 30);
    emit list.grid()->horizontalHeader()->sectionClicked(0);
    QCOMPARE(firstNumber(), 10);
    emit list.grid()->horizontalHeader()->sectionClicked(3);
    QCOMPARE(f.dm.Togrenci.indexName(), u"IDXAD"_s);
    QCOMPARE(firstNumber(), 10);
    emit list.grid()->horizontalHeader()->sectionClicked(4);
    QCOMPARE(firstNumber(), 30);
    emit list.grid()->horizontalHeader()->sectionClicked(2);
    QCOMPARE(f.dm.Togrenci.indexName(), u"IDXSoyad"_s);
}

// Asking to change a student while the list is empty opens the editor for a new row instead.
// Saving number 44 therefore creates one student with no message.
void TestStudentWindows::changeOnEmptyListCreates()
{
    Fixture f;
    app::StudentList list(f.dm);
    testsupport::whenModalOpens([&](QDialog* d) {
        typeInto(d, u"RzDBEdit1"_s, u"44"_s);
        click(d, u"RzBitBtn1"_s);
    });
    list.changeStudent();
    QCOMPARE(f.students(), 1);
    QVERIFY(MessageBox::shown().isEmpty());
}

// Return moves focus from RzDBEdit2 to RzDBEdit3 instead of triggering a default button. The
// editor stays open and nothing is stored.
void TestStudentWindows::enterMovesToTheNextBox()
{
    Fixture f;
    f.dm.Togrenci.append();
    app::StudentEditor editor(f.dm);
    editor.show();
    // Focus only settles once the window is exposed and active, so the test waits for both before
    // pressing Return.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.activateWindow();
    auto* name = child<QLineEdit>(&editor, u"RzDBEdit2"_s);
    name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), name);
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&editor, u"RzDBEdit3"_s));
    // Enter never presses a button: the editor is still open and nothing was saved.
    QVERIFY(editor.isVisible());
    QCOMPARE(f.students(), 0);
    editor.reject();
}

// Saving without touching the photo still re-encodes it. The bytes differ from the quality-50
// original, but the 24×24 size is kept.
void TestStudentWindows::untouchedPhotoStoredAgainAsJpeg()
{
    Fixture f;
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    const QByteArray original = db::encodeJpeg(image, 50);
    f.addStudent(9, u"A"_s, u"B"_s, original);
    f.dm.Togrenci.edit();
    app::StudentEditor editor(f.dm);
    editor.show();
    click(&editor, u"RzBitBtn1"_s);
    // The photo was decoded into a plain picture, so it is encoded afresh (quality 90), not kept byte for byte.
    const QByteArray stored = f.stored(9, u"RESIMJPG"_s).toByteArray();
    QVERIFY(db::looksLikeJpeg(stored));
    QVERIFY(stored != original);
    QCOMPARE(QImage::fromData(stored).size(), QSize(24, 24));
}

// The handler records the title of the modal dialog that RzBitBtn5 opens and rejects it, so the
// click returns.
void TestStudentWindows::importButtonOpensTheImport()
{
    Fixture f;
    app::StudentList list(f.dm);
    QString title;
    testsupport::whenModalOpens([&](QDialog* d) {
        title = d->windowTitle();
        d->reject();
    });
    click(&list, u"RzBitBtn5"_s);
    QCOMPARE(title, u"Excelden Öğrenci Transferi"_s);
}

// One damaged page of a photo in Ogrenci: the table opens (its rows are listed from pages that
// are whole), but the grid's read of that row fails inside the paint. It used to throw out of
// the paint code, and closing the list then crashed. The row shows empty, the failure is said
// once, and the list closes.
void TestStudentWindows::damagedPhotoPageShowsEmptyRowsAndTheListCloses()
{
    // Twelve students, each with a 10000-byte photo of the letter 'a'+number. Student 8's photo is
    // all 'i', which lets its pages be found in the raw file.
    Fixture f;
    // Photos larger than a page go to overflow pages of their own; each student's is one letter.
    for (int no = 1; no <= 12; ++no)
        f.addStudent(no, u"AD%1"_s.arg(no), u"SOYAD"_s, QByteArray(10000, char('a' + no)));
    // The checkpoint moves all written pages into the main file and empties the log, so the byte
    // scan below sees them. The file is closed before it is edited on disk.
    f.dm.database().execSql(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    const QString file = f.dm.database().filePath();
    f.dm.close();
    {
        // The first overflow page of student 8's photo: a 4-byte link, then 'i' all along.
        QFile db(file);
        QVERIFY(db.open(QIODevice::ReadWrite));
        const QByteArray bytes = db.readAll();
        const QByteArray photo8(200, char('a' + 8));
        qint64 damaged = -1;
        // Walks the file in 4096-byte pages, skipping the first. It stops at the first page whose
        // bytes after the 4-byte link are 200 copies of 'i', and overwrites that whole page.
        for (qint64 at = 4096; at + 4096 <= bytes.size() && damaged < 0; at += 4096) {
            if (bytes.mid(at + 4, 200) == photo8)
                damaged = at;
        }
        QVERIFY(damaged > 0);
        db.seek(damaged);
        db.write(QByteArray(4096, '\x5A'));
    }
    // Reopening must report no failures and list all 12 rows, since only a photo page is damaged.
    QVERIFY(f.dm.DataModuleCreate(f.dir.path()).empty());
    QVERIFY(f.dm.Togrenci.isOpen());
    QCOMPARE(f.dm.Togrenci.recordCount(), 12);

    {
        app::StudentList list(f.dm);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        (void)list.grid()->grab();
        (void)list.grid()->grab();
        QAbstractItemModel* model = list.grid()->model();
        // Rows 6, 7 and 8 are students 7, 8 and 9, and column 3 is their Ad. Student 8's row reads
        // as empty, while its neighbours read normally.
        QCOMPARE(model->data(model->index(6, 3)).toString(), u"AD7"_s);
        QCOMPARE(model->data(model->index(7, 3)), QVariant());
        QCOMPARE(model->data(model->index(8, 3)).toString(), u"AD9"_s);
        QTRY_COMPARE(MessageBox::shown().size(), 1);
        // A short wait lets any further queued report appear before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(MessageBox::shown().size(), 1);
        const QString text = MessageBox::lastText();
        QVERIFY2(text.contains(QDir::toNativeSeparators(file)) && text.contains(u"veritabanı dosyası bozuk"_s),
                 qPrintable(text));
        // Picking the damaged row keeps the cursor where it was and says why.
        list.grid()->selectRow(7);
        // Choosing the damaged row leaves the cursor on student 1, where it was, and raises a
        // second message. Choosing row 8 then moves it to student 9.
        QCOMPARE(f.dm.Togrenci.field(u"OgrNo").asInt(), 1);
        QTRY_COMPARE(MessageBox::shown().size(), 2);
        list.grid()->selectRow(8);
        QCOMPARE(f.dm.Togrenci.field(u"OgrNo").asInt(), 9);
        click(&list, u"RzBitBtn4"_s);
        QVERIFY(!list.isVisible());
    }
    // Runs pending events after the list is destroyed, so anything queued by its closing is
    // handled within this test.
    QCoreApplication::processEvents();
}

// A table that did not open (a damaged file at start) is refused before the list is built,
// naming the file and the table.
void TestStudentWindows::listOnATableThatDidNotOpenIsRefusedNamingTheFile()
{
    // Closing Togrenci gives openStudentList a table that is not open.
    Fixture f;
    f.dm.Togrenci.close();
    // A watcher of this test's own: one left waiting past the last test would outlive the programme.
    bool opened = false;
    // Every 10 ms the timer rejects any modal dialog that is active and records that one opened.
    // If a list were shown anyway, openStudentList would still return.
    QTimer guard;
    connect(&guard, &QTimer::timeout, this, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            d->reject();
        }
    });
    guard.start(10);
    app::openStudentList(nullptr, f.dm);
    guard.stop();
    QVERIFY(!opened);
    QCOMPARE(MessageBox::shown().size(), 1);
    const QString text = MessageBox::lastText();
    QVERIFY2(text.contains(QDir::toNativeSeparators(f.dm.database().filePath())), qPrintable(text));
    QVERIFY2(text.contains(u"Ogrenci tablosu"_s), qPrintable(text));
}

QTEST_MAIN(TestStudentWindows)
#include "TestStudentWindows.moc"
