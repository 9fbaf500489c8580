// Shows the reading window on a fresh programme folder, fed once a second by a folder of generated sheet
// photos, for looking at it on a desktop: reading_window_demo [seconds] [screenshot.png]
#include "data/ui/LookupPicker.h"
#include "dorvika/reading/ReadingFixture.h"
#include "dorvika/reading/SnvOku.h"
#include "omr/FrameSources.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

using namespace readingtest;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The first argument is the run time in seconds, defaulting to 10; text that is not a number
    // turns into 0 through toInt, so the closing timer then fires on the first pass of the event
    // loop.
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    const QString screenshot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    Fixture f;
    f.addStudent({1001, "8", "A", "ZEYNEP", "ARSLAN"}, tinyJpeg());
    QTemporaryDir photos;
    sheets::PhotoConditions tilted;
    tilted.rotation = 6;
    tilted.gradient = 0.3;
    sheets::PhotoConditions desk;
    desk.sheetFraction = 0.78;
    desk.desk = cv::Scalar(40, 45, 55);
    // Five frames are written in file order: sheets numbered 1234, 1001, 4711 and 2222 and a
    // covered camera. Number 1001 was added just above, and 1234, 4711 and 2222 are the numbers
    // the other reading tests use, so one run shows scored sheets, a not-found message and the
    // lamp going off.
    writePhoto(photos.path(), 1, contentFor(1234, 61), {}, 61);
    writePhoto(photos.path(), 2, contentFor(1001, 62), tilted, 62);
    writeFrame(photos.path(), 3, sheets::coveredCamera(640, 480, 63));
    writePhoto(photos.path(), 4, contentFor(4711, 66), desk, 66);
    writePhoto(photos.path(), 5, contentFor(2222, 65), {}, 65);

    // The window works on the fixture's data module, so the rows it stores are the ones
    // f.resultCount() counts when the timer ends.
    dorvika::TSnvOku w(f.dm);
    omr::FrameSourceInfo folder;
    folder.kind = omr::FrameSourceInfo::Kind::ImageFolder;
    w.setFrameSource(omr::createFrameSource(folder, photos.path()));
    w.show();
    auto* sinif = w.findChild<QComboBox*>(u"SinifCombo"_s);
    sinif->setCurrentIndex(sinif->findData(u"8"_s));
    w.findChild<db::ui::LookupPicker*>(u"SinavCombo"_s)->setValue(u"D1"_s);
    w.findChild<db::ui::LookupPicker*>(u"SubeCombo"_s)->hidePopup();
    // Class 8 and exam D1 must both be picked before this call; with either missing the window
    // refuses to start.
    w.BaslaClick();
    // The lambda captures by reference, which holds because screenshot, f and w live until
    // app.exec() returns. It saves a grab of the window only when a file name was given, logs the
    // stored row count and ends the event loop.
    QTimer::singleShot(seconds * 1000, &w, [&] {
        if (!screenshot.isEmpty())
            w.grab().save(screenshot);
        qInfo("%d result rows", f.resultCount());
        app.quit();
    });
    return app.exec();
}
