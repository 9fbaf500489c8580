/*
 * Builds the components every exam programme shares and opens them. The constructor binds each
 * reference member to what addTable or addQuery returns, in declaration order. It links four data
 * sources to the common tables and registers one settings migration. DataModuleCreate later closes
 * the module and reopens the Data folder under the programme directory, in the order given at
 * construction, stopping at the first failure.
 */
#include "data/ExamDataModule.h"

#include "data/CommonTables.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace db {

ExamDataModule::ExamDataModule(const QString& fileName, QStringList openOrder, const ResultSources& sources,
                               QObject* parent)
    : DataModule(fileName, parent),
      Togrenci(addTable(u"Togrenci"_s, tables::ogrenci(), u"IDXRef"_s)),
      TDers(addTable(u"TDers"_s, tables::dersler())),
      TAyar(addTable(u"TAyar"_s, tables::ayar())),
      TRapor(addTable(u"TRapor"_s, tables::rapor())),
      Query1(addQuery(u"Query1"_s, sources.resultsSql)),
      TFrekans(addTable(u"TFrekans"_s, tables::frekans(sources.frequencyTable, sources.frequencyWithBlanks),
                        u"IDXFr"_s)),
      QFrekans(addQuery(u"QFrekans"_s, sources.frequencySql)),
      QSube(addQuery(u"QSube"_s, sources.branchSql, tables::branchQueryFields())),
      m_openOrder(std::move(openOrder))
{
    addSource(u"DTOgrenci"_s, u"Togrenci"_s);
    addSource(u"DTDers"_s, u"TDers"_s);
    addSource(u"DTAyar"_s, u"TAyar"_s);
    addSource(u"DTRapor"_s, u"TRapor"_s);
    // The settings row of an older file gains the reading-step fields.
    setMigrations({tables::ayarReadingStepsMigration(1)});
}

ExamDataModule::~ExamDataModule() = default;

std::vector<DataModule::OpenFailure> ExamDataModule::DataModuleCreate(const QString& programDir,
                                                                      const std::function<void(const QString&)>& report)
{
    close();
    // QDir::filePath joins with a separator, so "C:/Prog" becomes "C:/Prog/Data"; the failure list
    // from open() is returned unchanged.
    return open(QDir(programDir).filePath(QStringLiteral("Data")), m_openOrder, OpenDiscipline::StopAtFirstFailure,
                report);
}

} // namespace db
