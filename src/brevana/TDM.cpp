/*
 * Builds the programme's data module on db::ExamDataModule: it passes the database file, the table
 * components to create and the SQL for results, frequencies and branches, binds the two exam
 * tables, and registers the data sources that windows and reports look up by name.
 */
#include "brevana/TDM.h"

#include "brevana/BrevanaTables.h"
#include "data/CommonTables.h"

using namespace Qt::StringLiterals;

namespace brevana {

// TSnvTanim and TSnvSonuc are references, so they are bound here to the tables that addTable
// registers, each with the index named as its third argument.
TDM::TDM(QObject* parent)
    : db::ExamDataModule(
          u"brevana.sqlite"_s,
          {u"TAyar"_s, u"TDers"_s, u"Togrenci"_s, u"TSnvTanim"_s, u"TSnvSonuc"_s, u"TRapor"_s, u"TFrekans"_s},
          {.resultsSql = u"Select * from snvsonuc"_s,
           .frequencyTable = u"Frekans"_s,
           .frequencyWithBlanks = false,
           .frequencySql = u"select * from frekans"_s,
           .branchSql = u"Select Distinct(Sinif),Sube From Ogrenci"_s},
          parent),
      TSnvTanim(addTable(u"TSnvTanim"_s, tables::snvTanim(), u"IDXSinavKD"_s)),
      TSnvSonuc(addTable(u"TSnvSonuc"_s, tables::snvSonuc(), u"IDXRef"_s))
{
    setObjectName(u"DM"_s);
    addSource(u"DTSnvTanim"_s, u"TSnvTanim"_s);
    addSource(u"DTSnvSonuc"_s, u"TSnvSonuc"_s);
    addSource(u"DTFrekans"_s, u"TFrekans"_s);
    addSource(u"DQSube"_s, u"QSube"_s);
}

TDM::~TDM() = default;

} // namespace brevana
