/*
 * Builds the programme's data module. The constructor registers each table and query through
 * addTable/addQuery, binding the header's reference members to them. It then publishes every
 * component a second time under a "DT"/"DQ" source name. DataModuleCreate closes whatever is open
 * and opens the data folder table by table in openSteps() order. It then reseeds a settings table
 * that has lost its row.
 */
#include "telmarin/TDm.h"

#include "core/Error.h"
#include "data/CommonTables.h"
#include "data/Field.h"
#include "telmarin/TelmarinTables.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

std::vector<db::FieldDef> qilkodFields()
{
    // Result columns for the Qilkod query.
    return {db::stringField(u"iladi"_s, 20, u"Şehir"_s, true, 20), db::stringField(u"ilkd"_s, 10)};
}

std::vector<db::FieldDef> qsubeFields()
{
    return {db::stringField(u"Sinif"_s, 10, u"Sınıf"_s, true), db::stringField(u"Sube"_s, 10, u"Şube"_s, true)};
}

std::vector<db::FieldDef> frekansFields()
{
    // The query reads the Frekans table's columns, except that its first column is retyped to
    // Integer.
    db::TableDef def = db::tables::frekans(u"Frekans"_s, true);
    def.fields.front().type = db::FType::Integer;
    return def.fields;
}

} // namespace

// References are bound in the order the members are declared in the header, so reordering those
// declarations changes the order in which addTable/addQuery run. Query1 is the only query
// registered without a field list.
TDm::TDm(QObject* parent)
    : db::DataModule(u"telmarin.sqlite"_s, parent),
      TKitaplar(addTable(u"TKitaplar"_s, tables::kitaplar())),
      TKitapsetleri(addTable(u"TKitapsetleri"_s, tables::kitapsetleri())),
      TGunhafta(addTable(u"TGunhafta"_s, tables::gunHafta())),
      TBrans(addTable(u"TBrans"_s, tables::brans())),
      Tilkod(addTable(u"Tilkod"_s, tables::ilkod())),
      Qilkod(addQuery(u"Qilkod"_s, u"Select distinct(ilkd),iladi  from ilkod "_s, qilkodFields())),
      TBayi(addTable(u"TBayi"_s, tables::bayi())),
      TKitapSonuc(addTable(u"TKitapSonuc"_s, tables::kitapSonuc())),
      Togrenci(addTable(u"Togrenci"_s, db::tables::ogrenci(), u"IDXRef"_s)),
      TAyar(addTable(u"TAyar"_s, tables::ayar())),
      TRapor(addTable(u"TRapor"_s, db::tables::rapor())),
      TFrekans(addTable(u"TFrekans"_s, db::tables::frekans(u"Frekans"_s, true), u"IDXFr"_s)),
      QFrekans(addQuery(u"QFrekans"_s, u"select * from Frekans"_s, frekansFields())),
      Query1(addQuery(u"Query1"_s,
                      u"Select Urun_Ad,SinavTar,Avg(SS)SoruSay,Avg(D)Dogru,Avg(Y)Yanlis,Avg(N)Net,Avg(Puan)Puan "
                      u"from KitapSonuc Group By Urun_Ad"_s)),
      QSube(addQuery(u"QSube"_s, u"Select distinct(Sinif),Sube  from Ogrenci Where Sube<>''"_s, qsubeFields()))
{
    setObjectName(u"Dm"_s);
    setMigrations({db::tables::ayarReadingStepsMigration(1)});
    // TKitapSonuc is ordered by OgrNo rather than by its IDXRef index.
    TKitapSonuc.setIndexFieldNames(u"OgrNo"_s);
    // Each component is reachable under this source name as well as its own, for example "DTAyar"
    // for TAyar.
    addSource(u"DTKitaplar"_s, u"TKitaplar"_s);
    addSource(u"DTKitapsetleri"_s, u"TKitapsetleri"_s);
    addSource(u"DTGunhafta"_s, u"TGunhafta"_s);
    addSource(u"DTBrans"_s, u"TBrans"_s);
    addSource(u"DTilkod"_s, u"Tilkod"_s);
    addSource(u"DQilkod"_s, u"Qilkod"_s);
    addSource(u"DTBayi"_s, u"TBayi"_s);
    addSource(u"DTKitapSonuc"_s, u"TKitapSonuc"_s);
    addSource(u"DTOgrenci"_s, u"Togrenci"_s);
    addSource(u"DTAyar"_s, u"TAyar"_s);
    addSource(u"DTRapor"_s, u"TRapor"_s);
    addSource(u"DTFrekans"_s, u"TFrekans"_s);
    addSource(u"DQFrekans"_s, u"QFrekans"_s);
    addSource(u"DQuery1"_s, u"Query1"_s);
    addSource(u"DQSUBE"_s, u"QSube"_s);
}

TDm::~TDm() = default;

QString TDm::dataDir(const QString& programDir) { return QDir(programDir).filePath(u"Data"_s); }

const std::vector<db::DataModule::OpenStep>& TDm::openSteps()
{
    // Built once on first call. Only tables are listed, so the four queries are not opened by
    // these steps; TAyar opens first.
    static const std::vector<OpenStep> steps = {
        {u"TAyar"_s, u"Program Ayar Dosyasında Hata"_s},
        {u"Togrenci"_s, u"Öğrenci Kayıt Dosyasında Hata"_s},
        {u"TBrans"_s, u"Branş Tanım Dosyasında Hata"_s},
        {u"TKitapsetleri"_s, u"Kitap Setleri Tanım Dosyasında Hata"_s},
        {u"TGunhafta"_s, u"Önemli Gün ve Haftalar Tanım Dosyasında Hata"_s},
        {u"TKitaplar"_s, u"Kitap Tanım Dosyasında Hata"_s},
        {u"TKitapSonuc"_s, u"Kitap Sınav Sonuc Dosyasında Hata"_s},
        {u"Tilkod"_s, u"İl ilçe Tanım Dosyasında Hata"_s},
        {u"TRapor"_s, u"Rapor Tanım Dosyasında Hata"_s},
        {u"TFrekans"_s, u"Soru Frekans Dosyasında Hata"_s},
        {u"TBayi"_s, u"Bayi  Dosyasında Hata"_s},
    };
    return steps;
}

std::vector<db::DataModule::OpenFailure> TDm::DataModuleCreate(const QString& programDir,
                                                               const std::function<void(const QString&)>& report)
{
    // Closing first lets a repeated call reopen everything from scratch instead of stacking on
    // open tables.
    close();
    // With GuardEachTable, one table failing adds an entry to failures and the remaining steps
    // still run.
    auto failures = open(dataDir(programDir), openSteps(), OpenDiscipline::GuardEachTable, report,
                         QString::fromUtf16(DataFolderMissing));
    // The settings row is part of a new database; one removed by hand comes back with the defaults.
    if (TAyar.isOpen() && TAyar.isEmpty()) {
        // tables::ayar() always pushes exactly one preset row, so front() has a row to read.
        const db::TableDef def = tables::ayar();
        try {
            TAyar.append();
            // Only valid entries are written; for example MinOkuma gets 10, while fields left as
            // an invalid QVariant keep whatever append() gave them.
            for (size_t i = 0; i < def.fields.size(); ++i)
                if (def.presetRows.front()[i].isValid())
                    TAyar.field(def.fields[i].name).setValue(def.presetRows.front()[i]);
            TAyar.post();
        } catch (const core::Error&) {
            // A read-only file keeps its empty settings table; the reader falls back to the defaults.
            TAyar.cancel();
        }
    }
    // The caller decides how to present the collected failures; an empty vector means every step
    // opened.
    return failures;
}

} // namespace telmarin
