/*
 * Tests the settings dialog against a temporary database and checks what ends up in the Ayar
 * table, which the dialog keeps to a single row. Each test builds a fresh Fixture and opens one or
 * more dialogs in turn. It presses RzBitBtn1 to keep the changes or RzBitBtn2 (or the window
 * frame) to cancel. It then reads the stored columns back with plain SQL through the fixture. Each
 * dialog lives in its own block, so a later dialog sees only what an earlier one committed.
 * Reports about bad stored data are checked through MessageBox::shown().
 */
#include "app/common/PictureBox.h"
#include "app/settings/ReadingSettings.h"
#include "app/settings/SettingsDialog.h"
#include "data/Field.h"
#include "data/JpegBlob.h"
#include "dorvika/TDM.h"
#include "dorvika/TempDorvika.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "support/widgets/Controls.h"
#include "support/widgets/Typing.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::MessageBox;
using testsupport::child;
using testsupport::click;

namespace {

// Adds SQL read-back helpers and a picture writer to the temporary database base class.
struct Fixture : testsupport::TempDorvika
{
    // Counts the rows, so tests can tell an appended row from an edited one. Saving twice must
    // still leave 1.
    int rows() { return scalar(u"SELECT count(*) FROM Ayar"_s).toInt(); }
    // The field name is joined straight into the query text, so callers pass only fixed column
    // names. With one row, the single scalar is that row's value.
    QVariant stored(const QString& field) { return scalar(u"SELECT "_s + field + u" FROM Ayar"_s); }

    // Writes a 40×30 PNG filled with one colour into the fixture's folder and returns its path. A
    // later test checks for that 40×30 size to tell this logo apart from a 10×10 one.
    QString writeImage(Qt::GlobalColor color)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(color);
        const QString path = dir.filePath(u"logo.png"_s);
        image.save(path, "PNG");
        return path;
    }
};

} // namespace

class TestSettingsDialog final : public QObject
{
    Q_OBJECT

private slots:
    void firstOpeningCreatesDefaults();
    void cancelOnEmptyTableLeavesItEmpty();
    void laterOpeningsKeepStoredValues();
    void soundSwitchStoresTrueAndFalse();
    void logoLoadCancelAndRemove();
    void brokenLogoReportedOnOpening();
    void readingStepsAreOnUntilTurnedOff();
};

// With no row yet, the dialog shows defaults (10, 3, sound off) without storing anything. The row
// is appended only when RzBitBtn1 is pressed.
void TestSettingsDialog::firstOpeningCreatesDefaults()
{
    Fixture f;
    app::SettingsDialog dialog(f.dm);
    QCOMPARE(dialog.windowTitle(), u"Ayar"_s);
    // The defaults are already on the spin boxes before show(), so they are set when the dialog is
    // built, not when it is shown.
    QCOMPARE(child<QSpinBox>(&dialog, u"RzDBEdit5"_s)->value(), 10);
    QCOMPARE(child<QSpinBox>(&dialog, u"RzDBEdit6"_s)->value(), 3);
    QVERIFY(!child<QCheckBox>(&dialog, u"RzDBCheckBox2"_s)->isChecked());
    // Opening alone must not append a row. The count stays 0 until the dialog is kept.
    QCOMPARE(f.rows(), 0);
    dialog.show();
    // Text boxes keep the case as typed.
    testsupport::typeText(child<QLineEdit>(&dialog, u"RzDBEdit1"_s), u"Işık Koleji"_s);
    click(&dialog, u"RzBitBtn1"_s);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(f.rows(), 1);
    QCOMPARE(f.stored(u"MinOkuma"_s).toInt(), 10);
    QCOMPARE(f.stored(u"Ciftark"_s).toInt(), 3);
    // Check boxes are stored as the text "True" or "False", not as integers.
    QCOMPARE(f.stored(u"Sesuyari"_s).toString(), u"False"_s);
    QCOMPARE(f.stored(u"OgrKayit"_s).toString(), u"False"_s);
    QCOMPARE(f.stored(u"OKUL"_s).toString(), u"Işık Koleji"_s);
    QVERIFY(MessageBox::shown().isEmpty());
}

// Neither way of cancelling may leave a half-made row behind or leave the table in a pending
// state.
void TestSettingsDialog::cancelOnEmptyTableLeavesItEmpty()
{
    Fixture f;
    {
        app::SettingsDialog dialog(f.dm);
        dialog.show();
        click(&dialog, u"RzBitBtn2"_s);
    }
    QCOMPARE(f.rows(), 0);
    {
        // Closing by the frame cancels as well.
        app::SettingsDialog dialog(f.dm);
        dialog.show();
        dialog.close();
    }
    QCOMPARE(f.rows(), 0);
    // Browse means the append that the first opening started was cancelled rather than left open.
    QCOMPARE(f.dm.TAyar.state(), db::State::Browse);
}

// The first dialog stores 25 and 7. The second must load them, not the defaults, and its cancel
// must throw away the 40 typed over them.
void TestSettingsDialog::laterOpeningsKeepStoredValues()
{
    Fixture f;
    {
        app::SettingsDialog dialog(f.dm);
        dialog.show();
        child<QSpinBox>(&dialog, u"RzDBEdit5"_s)->setValue(25);
        child<QSpinBox>(&dialog, u"RzDBEdit6"_s)->setValue(7);
        click(&dialog, u"RzBitBtn1"_s);
    }
    {
        app::SettingsDialog dialog(f.dm);
        QCOMPARE(child<QSpinBox>(&dialog, u"RzDBEdit5"_s)->value(), 25);
        QCOMPARE(child<QSpinBox>(&dialog, u"RzDBEdit6"_s)->value(), 7);
        // Once a row exists, building the dialog puts the table into Edit on that row, instead of
        // appending a new one.
        QCOMPARE(f.dm.TAyar.state(), db::State::Edit);
        dialog.show();
        child<QSpinBox>(&dialog, u"RzDBEdit5"_s)->setValue(40);
        click(&dialog, u"RzBitBtn2"_s);
    }
    QCOMPARE(f.rows(), 1);
    QCOMPARE(f.stored(u"MinOkuma"_s).toInt(), 25);
}

// Keeps the dialog twice, first with the box on and then off. The second save edits the row made
// by the first, so the count ends at 1.
void TestSettingsDialog::soundSwitchStoresTrueAndFalse()
{
    Fixture f;
    for (bool on : {true, false}) {
        app::SettingsDialog dialog(f.dm);
        dialog.show();
        child<QCheckBox>(&dialog, u"RzDBCheckBox2"_s)->setChecked(on);
        click(&dialog, u"RzBitBtn1"_s);
        QCOMPARE(f.stored(u"Sesuyari"_s).toString(), on ? u"True"_s : u"False"_s);
    }
    QCOMPARE(f.rows(), 1);
}

// Three rounds on one row. The first loads a red PNG and saves it as JPEG. The second loads
// another picture and cancels. The third removes the logo and saves NULL.
void TestSettingsDialog::logoLoadCancelAndRemove()
{
    Fixture f;
    const QString png = f.writeImage(Qt::red);
    {
        app::SettingsDialog dialog(f.dm);
        dialog.show();
        platform::FileDialog::setNextFileName(png);
        click(&dialog, u"SpeedButton1"_s);
        QVERIFY(dialog.logo()->hasPicture());
        // The spy is made only after the file is loaded, so it counts only what the keep or cancel
        // buttons emit. The first argument carries the picture for the main window.
        QSignalSpy spy(&dialog, &app::SettingsDialog::logoChanged);
        click(&dialog, u"RzBitBtn1"_s);
        QCOMPARE(spy.size(), 1);
        QVERIFY(!spy.first().first().value<QImage>().isNull());
    }
    const QByteArray saved = f.stored(u"logo"_s).toByteArray();
    // The PNG chosen by the user is stored re-encoded as JPEG, not as the file's own bytes.
    QVERIFY(db::looksLikeJpeg(saved));
    {
        // Load another logo, then "Vazgeç": the stored one comes back to the main window.
        app::SettingsDialog dialog(f.dm);
        QVERIFY(dialog.logo()->hasPicture());
        dialog.show();
        QImage blue(10, 10, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        const QString bluePath = f.dir.filePath(u"blue.png"_s);
        blue.save(bluePath, "PNG");
        platform::FileDialog::setNextFileName(bluePath);
        click(&dialog, u"SpeedButton1"_s);
        QSignalSpy spy(&dialog, &app::SettingsDialog::logoChanged);
        click(&dialog, u"RzBitBtn2"_s);
        // Cancelling still emits once. The picture sent is the 40×30 stored logo, not the 10×10
        // blue one that was loaded and then dropped.
        QCOMPARE(spy.size(), 1);
        const QImage shown = spy.first().first().value<QImage>();
        QCOMPARE(shown.size(), QSize(40, 30));
    }
    // The stored bytes must match the first save exactly, which shows the cancel wrote nothing
    // back.
    QCOMPARE(f.stored(u"logo"_s).toByteArray(), saved);
    {
        app::SettingsDialog dialog(f.dm);
        dialog.show();
        click(&dialog, u"SpeedButton11"_s);
        QVERIFY(!dialog.logo()->hasPicture());
        QSignalSpy spy(&dialog, &app::SettingsDialog::logoChanged);
        click(&dialog, u"RzBitBtn1"_s);
        // After removal, the signal carries a null image so the main window clears its logo.
        QVERIFY(spy.first().first().value<QImage>().isNull());
    }
    QVERIFY(f.stored(u"logo"_s).isNull());
    QVERIFY(MessageBox::shown().isEmpty());
}

// Puts bytes that are not a picture into the logo column behind the table's back. The dialog must
// report them once as Critical and still load the other fields.
void TestSettingsDialog::brokenLogoReportedOnOpening()
{
    Fixture f;
    f.dm.database().execSql(u"INSERT INTO Ayar (MinOkuma, logo) VALUES (12, :b)"_s,
                            {{u"b"_s, QByteArrayLiteral("no picture at all")}});
    // The row was inserted with SQL outside TAyar, so the table is refreshed before the dialog
    // reads it.
    f.dm.TAyar.refresh();
    app::SettingsDialog dialog(f.dm);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().kind, MessageBox::Kind::Critical);
    // The picture box is left empty rather than showing partly decoded data.
    QVERIFY(!dialog.logo()->hasPicture());
    QCOMPARE(child<QSpinBox>(&dialog, u"RzDBEdit5"_s)->value(), 12);
    dialog.show();
    click(&dialog, u"RzBitBtn1"_s);
    // Saving other settings leaves the stored bytes alone.
    QCOMPARE(f.stored(u"logo"_s).toByteArray(), QByteArrayLiteral("no picture at all"));
}

// Builds the test runner's main() for this class. The moc include after it supplies the
// meta-object code for the class's slots.
QTEST_MAIN(TestSettingsDialog)
#include "TestSettingsDialog.moc"

void TestSettingsDialog::readingStepsAreOnUntilTurnedOff()
{
    // These three column names also serve as the object names of their check boxes, so one list
    // drives both the widget and the database checks.
    Fixture f;
    const QStringList fields{u"OkumaIsik"_s, u"OkumaOrtala"_s, u"OkumaPerspektif"_s};
    {
        // No row yet: every step on, in the reading windows and in a new row.
        const app::ReadingSteps none = app::readingSteps(f.dm.TAyar);
        QVERIFY(none.flattenIllumination && none.placeWindowOverSheet && none.rectifyPerspective);
        app::SettingsDialog dialog(f.dm);
        for (const QString& field : fields)
            QVERIFY(child<QCheckBox>(&dialog, field)->isChecked());
        dialog.show();
        click(&dialog, u"RzBitBtn1"_s);
        for (const QString& field : fields)
            QCOMPARE(f.stored(field).toString(), u"True"_s);
    }
    {
        // Turning off rectification alone stores "False" for it and leaves the other two on.
        app::SettingsDialog dialog(f.dm);
        dialog.show();
        child<QCheckBox>(&dialog, u"OkumaPerspektif"_s)->setChecked(false);
        click(&dialog, u"RzBitBtn1"_s);
    }
    QCOMPARE(f.stored(u"OkumaPerspektif"_s).toString(), u"False"_s);
    QCOMPARE(f.stored(u"OkumaIsik"_s).toString(), u"True"_s);
    // Refresh so readingSteps reads the row the dialog just saved, not the table's earlier view of
    // it.
    f.dm.TAyar.refresh();
    const app::ReadingSteps stored = app::readingSteps(f.dm.TAyar);
    QVERIFY(stored.flattenIllumination);
    QVERIFY(stored.placeWindowOverSheet);
    QVERIFY(!stored.rectifyPerspective);
    // A row from before these settings (empty fields) reads as on and the window shows it so.
    f.dm.database().execSql(u"UPDATE Ayar SET OkumaIsik = NULL, OkumaOrtala = NULL, OkumaPerspektif = NULL"_s);
    f.dm.TAyar.refresh();
    const app::ReadingSteps old = app::readingSteps(f.dm.TAyar);
    QVERIFY(old.flattenIllumination && old.placeWindowOverSheet && old.rectifyPerspective);
    app::SettingsDialog dialog(f.dm);
    for (const QString& field : fields)
        QVERIFY(child<QCheckBox>(&dialog, field)->isChecked());
}
