/*
 * Runs an exam programme from the application's creation to the end of its message loop, around a
 * start-up warm-up. runExamProgramme builds the application, readies the warm-up, prepares the
 * application and the network module, calls the programme factory and keeps its result alive until
 * the loop ends. settingsLogo reads the institution logo from the settings table.
 */
#include "app/mainwindow/ExamProgramme.h"

#include "app/mainwindow/Startup.h"
#include "app/mainwindow/StartupWarmup.h"
#include "app/mainwindow/ToolGlyph.h"
#include "app/modules/NetworkModule.h"
#include "data/DataModule.h"
#include "data/Field.h"
#include "data/JpegBlob.h"
#include "data/Table.h"

#include <QApplication>
#include <QScopeGuard>

namespace app {

QImage settingsLogo(const db::DataModule* dm)
{
    const db::Table* settings = dm ? dm->table(QStringLiteral("TAyar")) : nullptr;
    if (!settings || !settings->isOpen() || settings->isEmpty())
        return {};
    return db::GetJpegImageFromBlobField(settings->field(u"logo")).image;
}

int runExamProgramme(int argc, char** argv, const QString& applicationName, const modules::FeatureModule& networkModule,
                     const std::function<std::shared_ptr<void>()>& start)
{
    StartupWarmup warmup;
    QApplication application(argc, argv);
    warmup.applicationReady();
    readToolGlyphsAhead();
    // The guard also calls finish when prepareApplication or start throws, not only on the normal
    // path below.
    const auto beforeTheApplicationEnds = qScopeGuard([] { StartupWarmup::finish(); });
    prepareApplication(application, applicationName);
    modules::useNetworkModule(networkModule);
    const std::shared_ptr<void> programme = start();
    StartupWarmup::finish();
    // A null programme means there is nothing to run: the loop is skipped and the result is 0.
    // Otherwise `programme` stays alive until exec returns.
    if (!programme)
        return 0;
    return QApplication::exec();
}

} // namespace app
