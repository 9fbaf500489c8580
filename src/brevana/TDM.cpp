#include "brevana/TDM.h"

#include "brevana/BrevanaTables.h"
#include "data/CommonTables.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace brevana {

namespace {

TDM* g_dm = nullptr;

std::vector<db::FieldDef> qsubeFields()
{
    return {db::stringField(u"Sube"_s, 10, u"Şube"_s, true), db::stringField(u"Sinif"_s, 10, u"Sınıf"_s, true)};
}

} // namespace

TDM::TDM(QObject* parent)
    : db::DataModule(u"brevana.sqlite"_s, parent),
      Togrenci(addTable(u"Togrenci"_s, db::tables::ogrenci(), u"IDXRef"_s)),
      TSnvTanim(addTable(u"TSnvTanim"_s, tables::snvTanim(), u"IDXSinavKD"_s)),
      TDers(addTable(u"TDers"_s, db::tables::dersler())),
      TSnvSonuc(addTable(u"TSnvSonuc"_s, tables::snvSonuc(), u"IDXRef"_s)),
      TAyar(addTable(u"TAyar"_s, db::tables::ayar())),
      Query1(addQuery(u"Query1"_s, u"Select * from snvsonuc"_s)),
      TRapor(addTable(u"TRapor"_s, db::tables::rapor())),
      TFrekans(addTable(u"TFrekans"_s, db::tables::frekans(u"Frekans"_s, false), u"IDXFr"_s)),
      QFrekans(addQuery(u"QFrekans"_s, u"select * from frekans"_s)),
      QSube(addQuery(u"QSube"_s, u"Select Distinct(Sinif),Sube From Ogrenci"_s, qsubeFields()))
{
    setObjectName(u"DM"_s);
    setMigrations({db::tables::ayarReadingStepsMigration(1)});
    addSource(u"DTOgrenci"_s, u"Togrenci"_s);
    addSource(u"DTSnvTanim"_s, u"TSnvTanim"_s);
    addSource(u"DTDers"_s, u"TDers"_s);
    addSource(u"DTSnvSonuc"_s, u"TSnvSonuc"_s);
    addSource(u"DTAyar"_s, u"TAyar"_s);
    addSource(u"DTRapor"_s, u"TRapor"_s);
    addSource(u"DTFrekans"_s, u"TFrekans"_s);
    addSource(u"DQSube"_s, u"QSube"_s);
    g_dm = this;
}

TDM::~TDM()
{
    if (g_dm == this)
        g_dm = nullptr;
}

TDM* TDM::instance()
{
    return g_dm;
}

std::vector<db::DataModule::OpenFailure> TDM::DataModuleCreate(const QString& programDir,
                                                               const std::function<void(const QString&)>& report)
{
    close();
    const QString dataDir = QDir(programDir).filePath(u"Data"_s);
    return open(dataDir,
                {u"TAyar"_s, u"TDers"_s, u"Togrenci"_s, u"TSnvTanim"_s, u"TSnvSonuc"_s, u"TRapor"_s, u"TFrekans"_s},
                OpenDiscipline::StopAtFirstFailure, report);
}

} // namespace brevana
