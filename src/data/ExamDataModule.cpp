#include "data/ExamDataModule.h"

#include "data/CommonTables.h"

#include <QDir>

namespace db {

ExamDataModule::ExamDataModule(const QString& fileName, QStringList openOrder, QObject* parent)
    : DataModule(fileName, parent), m_openOrder(std::move(openOrder))
{
    // The settings row of an older file gains the reading-step fields.
    setMigrations({tables::ayarReadingStepsMigration(1)});
}

ExamDataModule::~ExamDataModule() = default;

std::vector<DataModule::OpenFailure> ExamDataModule::DataModuleCreate(const QString& programDir,
                                                                      const std::function<void(const QString&)>& report)
{
    close();
    return open(QDir(programDir).filePath(QStringLiteral("Data")), m_openOrder, OpenDiscipline::StopAtFirstFailure,
                report);
}

} // namespace db
