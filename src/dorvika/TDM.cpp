/*
 * Sets up the data module for the exam results: it gives the base class the database file name,
 * its component names and the SQL for results, frequencies and branches. It then registers the
 * three exam tables and two queries, and maps data-source names onto their table or query names.
 */
#include "dorvika/TDM.h"

#include "data/CommonTables.h"
#include "dorvika/DorvikaTables.h"

using namespace Qt::StringLiterals;

namespace dorvika {

namespace {

std::vector<db::FieldDef> qdetayFields()
{
    using db::FType;
    using db::stringField;
    using db::typedField;
    // QDetay gets these 13 fields but no SQL here, because the second argument is empty.
    return {stringField(u"SinavKD"_s, 10),  stringField(u"Sinavadi"_s, 50), typedField(u"OgrNo"_s, FType::Integer),
            stringField(u"ad"_s, 20),       stringField(u"soyad"_s, 20),    stringField(u"KT"_s, 1),
            stringField(u"Cevap"_s, 40),    stringField(u"DCevap"_s, 40),   typedField(u"D"_s, FType::Integer),
            typedField(u"Y"_s, FType::Integer), typedField(u"N"_s, FType::Float),
            typedField(u"Yuzde"_s, FType::Float), typedField(u"QzwPuan"_s, FType::Float)};
}

} // namespace

// The designated initializers fill only the named settings; the other members of that struct keep
// their defaults.
TDM::TDM(QObject* parent)
    : db::ExamDataModule(u"dorvika.sqlite"_s,
                         {u"TAyar"_s, u"TDers"_s, u"Togrenci"_s, u"TQzwSnv"_s, u"TQZWFormul"_s, u"TQZWSonuc"_s,
                          u"TRapor"_s, u"TFrekans"_s},
                         {.resultsSql = u"Select * from QzwSonuc"_s,
                          .frequencyTable = u"QZWFrekans"_s,
                          .frequencyWithBlanks = true,
                          .frequencySql = u"select * from QzwFrekans"_s,
                          .branchSql = u"Select distinct(Sinif),Sube  from Ogrenci Where Sube<>''"_s},
                         parent),
      TQzwSnv(addTable(u"TQzwSnv"_s, tables::qzwSnv())),
      TQZWSonuc(addTable(u"TQZWSonuc"_s, tables::qzwSonuc())),
      TQZWFormul(addTable(u"TQZWFormul"_s, tables::qzwFormul())),
      QDetay(addQuery(u"QDetay"_s, {}, qdetayFields())),
      QCompare(addQuery(u"QCompare"_s))
{
    // Each addSource call pairs a data-source name with the name of the table or query it exposes.
    setObjectName(u"DM"_s);
    addSource(u"DQuery1"_s, u"Query1"_s);
    addSource(u"DTFrekans"_s, u"TFrekans"_s);
    addSource(u"DQzwSnv"_s, u"TQzwSnv"_s);
    addSource(u"DTQZWSonuc"_s, u"TQZWSonuc"_s);
    addSource(u"DTQZWFormul"_s, u"TQZWFormul"_s);
    addSource(u"DQSUBE"_s, u"QSube"_s);
}

TDM::~TDM() = default;

} // namespace dorvika
