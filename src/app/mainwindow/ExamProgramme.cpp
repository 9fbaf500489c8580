#include "app/mainwindow/ExamProgramme.h"

#include "app/mainwindow/Startup.h"
#include "app/modules/NetworkModule.h"
#include "data/DataModule.h"
#include "data/Field.h"
#include "data/JpegBlob.h"
#include "data/Table.h"

#include <QApplication>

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
    QApplication application(argc, argv);
    prepareApplication(application, applicationName);
    modules::useNetworkModule(networkModule);
    const std::shared_ptr<void> programme = start();
    if (!programme)
        return 0;
    return QApplication::exec();
}

} // namespace app
