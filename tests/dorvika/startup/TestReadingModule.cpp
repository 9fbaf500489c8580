// The reading window as the built programme opens it: from its module beside the executable, loaded by the
// main window's button. This test is linked as the programme is (its symbols exported, no image library of
// its own), so the module runs on the test's data module and test hooks.

#include "app/mainwindow/MainWindow.h"
#include "app/modules/FeatureModule.h"
#include "data/Field.h"
#include "data/Query.h"
#include "data/Table.h"
#include "dorvika/TDM.h"
#include "dorvika/reading/module/ReadingModule.h"
#include "dorvika/startup/DorvikaApp.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "support/MappedLibraries.h"
#include "support/widgets/ModalDriver.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using testsupport::mapped;

namespace {

int resultCount(dorvika::TDM& dm)
{
    db::Query q(dm.database());
    q.setSql(u"SELECT COUNT(*) FROM QZWSonuc WHERE OgrNo = 1234 AND SinavKd = 'D1'"_s);
    q.open();
    return q.valueAt(0, 0).toInt();
}

/// Pupil 1234 of class 8, branch A, and the exam D1 of class 8 (every key "A"), with the school's thresholds.
void addPupilAndExam(dorvika::TDM& dm)
{
    db::Table& ayar = dm.TAyar;
    if (ayar.isEmpty())
        ayar.append();
    else
        ayar.edit();
    ayar.field(u"MinOkuma").setInt(25);
    ayar.field(u"Ciftark").setInt(40);
    ayar.post();
    db::Table& pupils = dm.Togrenci;
    pupils.append();
    pupils.field(u"OgrNo").setInt(1234);
    pupils.field(u"Sinif").setString(u"8"_s);
    pupils.field(u"Sube").setString(u"A"_s);
    pupils.field(u"Ad").setString(u"AYŞE"_s);
    pupils.field(u"Soyad").setString(u"YILMAZ"_s);
    pupils.field(u"TCkimlik").setString(u"12345678904"_s);
    pupils.post();
    db::Table& exams = dm.TQzwSnv;
    exams.append();
    exams.field(u"SinavKd").setString(u"D1"_s);
    exams.field(u"SinavAdi").setString(u"DENEME D1"_s);
    exams.field(u"SinavTar").setDate(QDate(2026, 12, 1));
    exams.field(u"Sinif").setString(u"8"_s);
    for (const char* key : {"Turkce", "Mat", "Fen", "Sos", "ing"})
        for (const char* booklet : {"A", "B"})
            exams.field(QString(QLatin1String(key) + QLatin1String(booklet))).setString(QString(25, u'A'));
    exams.field(u"DY").setInt(3);
    exams.post();
}

template <class T>
T* child(QWidget* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

} // namespace

class TestReadingModule final : public QObject
{
    Q_OBJECT
private slots:
    void readingButtonLoadsTheModuleAndReadsAPictureFolder()
    {
        platform::MessageBox::setTestMode(true);
        QTemporaryDir dir;
        QFile server(dir.filePath(u"guncelleme-sunucusu.txt"_s)); // the update check fails at once
        QVERIFY(server.open(QIODevice::WriteOnly));
        server.write("http://127.0.0.1:9\n");
        server.close();
        const QString photos = dir.filePath(u"Form Resimleri"_s);
        QProcess writer;
        writer.start(QStringLiteral(MAKE_SHEET_PHOTOS_EXE), {u"dorvika"_s, photos, u"1234"_s, u"1"_s, u"A"_s});
        QVERIFY(writer.waitForFinished(120000));
        QCOMPARE(writer.exitCode(), 0);

        const auto programme = dorvika::startDorvika(dir.path());
        QVERIFY(programme && programme->dataModule());
        dorvika::TDM& dm = *programme->dataModule();
        addPupilAndExam(dm);
        QVERIFY(!app::modules::isLoaded(dorvika::readingModule));
        QVERIFY(!mapped("libopencv_core"));
        QVERIFY(!mapped("libQt6Multimedia"));

        QString windowClass;
        bool read = false;
        platform::FileDialog::setNextFileName(photos);
        testsupport::whenModalOpens([&](QDialog* reading) {
            windowClass = QString::fromLatin1(reading->metaObject()->className());
            testsupport::whenModalOpens([](QDialog* sources) {
                auto* list = child<QListWidget>(sources, u"Sources"_s);
                list->setCurrentRow(list->count() - 1); // the picture folder
                child<QPushButton>(sources, u"PickFolder"_s)->click();
                child<QDialogButtonBox>(sources, QString())->button(QDialogButtonBox::Ok)->click();
            });
            child<QPushButton>(reading, u"RzBitBtn2"_s)->click();
            auto* sinif = child<QComboBox>(reading, u"SinifCombo"_s);
            sinif->setCurrentIndex(sinif->findData(u"8"_s));
            // Picked as the user picks it: D1 is class 8's only exam. The picker is not named by its type here:
            // the module holds it, since the programme itself has no picker, and so must this test.
            auto* exams = child<QComboBox>(reading, u"SinavCombo"_s);
            QCOMPARE(exams->count(), 1);
            emit exams->activated(0);
            child<QToolButton>(reading, u"Basla"_s)->click();
            read = QTest::qWaitFor([&] { return resultCount(dm) == 1; }, 30000);
            reading->reject();
        }, 30000);
        programme->mainWindow().button(2)->click(); // "SINAV OKUMA"

        QCOMPARE(windowClass, u"dorvika::TSnvOku"_s);
        QVERIFY2(read, qPrintable(platform::MessageBox::lastText()));
        QVERIFY(app::modules::isLoaded(dorvika::readingModule));
        QVERIFY(mapped("libopencv_core"));
    }
};

QTEST_MAIN(TestReadingModule)
#include "TestReadingModule.moc"
