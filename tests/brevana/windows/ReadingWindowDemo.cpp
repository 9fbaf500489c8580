// Shows Brevana's reading window on a fresh programme folder, fed once a second by a folder of generated
// sheet photos, for looking at it on a desktop: brevana_reading_window_demo [seconds] [screenshot.png]
#include "brevana/TempBrevana.h"
#include "brevana/windows/LessonSheetPhotos.h"
#include "brevana/reading/SnvOku.h"
#include "data/ui/LookupPicker.h"
#include "omr/FrameSources.h"

#include <QApplication>
#include <QSpinBox>
#include <QTimer>

// Optional arguments: the run time in seconds (10 by default) and a path to save a screenshot to.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // toInt gives 0 for text that is not a number, and then the quit timer fires at once.
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    const QString screenshot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    testsupport::TempBrevana t;
    platform::MessageBox::setTestMode(false);
    platform::SoundPlayer::setTestMode(false);
    // A long name with Turkish letters, so you can see how the name labels fit it.
    t.addStudent(1001, u"GÜLŞEN NUR ÇİĞDEM"_s, u"KARAOSMANOĞLU ÖZTÜRK"_s, u"7"_s, u"A"_s);
    QTemporaryDir photos;
    // Three sheets on booklet A; the first belongs to the student just added.
    testsupport::writeLessonSheets(photos.path(), {{1001, QString(30, u'A') + QString(10, u'B')},
                                                   {1234, QString(40, u'A')},
                                                   {9999, QString(40, u'C')}});

    brevana::TSnvOku w(t.dm, t.dir.path());
    omr::FrameSourceInfo folder;
    folder.kind = omr::FrameSourceInfo::Kind::ImageFolder;
    // The image-folder source hands the window the generated photos from the temporary folder.
    w.setFrameSource(omr::createFrameSource(folder, photos.path()));
    w.show();
    // Chooses the lesson and exam and sets the two spin boxes to the values the window tests use
    // for generated sheets, then starts reading.
    w.findChild<db::ui::LookupPicker*>(u"Ders"_s)->setValue(u"Matematik"_s);
    w.findChild<db::ui::LookupPicker*>(u"Sinavkd"_s)->setValue(u"M1"_s);
    w.findChild<db::ui::LookupPicker*>(u"SubeCombo"_s)->hidePopup();
    w.findChild<QSpinBox*>(u"MinOkuma"_s)->setValue(25);
    w.findChild<QSpinBox*>(u"CiftFark"_s)->setValue(40);
    w.BaslaClick();
    // After the run time, saves the optional screenshot, logs how many SnvSonuc rows were stored
    // and quits. The lambda takes main's locals by reference, and they live until app.exec
    // returns.
    QTimer::singleShot(seconds * 1000, &w, [&] {
        if (!screenshot.isEmpty())
            w.grab().save(screenshot);
        qInfo("%s result rows", qPrintable(t.scalar(u"SELECT COUNT(*) FROM SnvSonuc"_s).toString()));
        app.quit();
    });
    return app.exec();
}
