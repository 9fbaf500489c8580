/*
 * Builds, as fresh TableDef values or field lists, the table layouts the programmes share, plus
 * one schema migration for the settings table. A data module passes these layouts to
 * Database::open, which creates any table that is missing and checks an existing table's column
 * names against its layout. The settings layout and its migration take the three preparation-step
 * field names from the same constants. A new file and an upgraded one therefore end with the same
 * column names, and the check compares names only.
 */
#include "data/CommonTables.h"

#include "data/Query.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace db::tables {

TableDef ogrenci()
{
    TableDef t;
    t.name = u"Ogrenci"_s;
    t.fields = {typedField(u"OgrNo"_s, FType::Integer, {}, true, 10),
                stringField(u"Ad"_s, 20, {}, true),
                stringField(u"Soyad"_s, 20, {}, true),
                typedField(u"REF"_s, FType::AutoInc),
                stringField(u"Sinif"_s, 10),
                stringField(u"Sube"_s, 10),
                stringField(u"Tel1"_s, 15),
                stringField(u"CepTel"_s, 15),
                stringField(u"VeliAdi"_s, 20),
                stringField(u"VeliTel"_s, 15),
                stringField(u"Adres1"_s, 30),
                stringField(u"Adres2"_s, 30),
                stringField(u"Adres3"_s, 30),
                typedField(u"RESIMJPG"_s, FType::Blob),
                stringField(u"TCkimlik"_s, 11)};
    // Only IDXRef is unique. The indexes on OgrNo, Ad and Soyad speed up lookups but do not stop
    // two students from sharing a number or a name.
    t.indexes = {{u"IDXRef"_s, {u"REF"_s}, true},
                 {u"IDXNO"_s, {u"OgrNo"_s}, false},
                 {u"IDXAD"_s, {u"Ad"_s}, false},
                 {u"IDXSoyad"_s, {u"Soyad"_s}, false}};
    return t;
}

TableDef dersler()
{
    TableDef t;
    t.name = u"Dersler"_s;
    // Dersler has no index; its REF column is the AutoInc key.
    t.fields = {stringField(u"DersAdi"_s, 30, {}, true, 30), typedField(u"REF"_s, FType::AutoInc),
                stringField(u"Derskd"_s, 10)};
    return t;
}

TableDef ayar(bool bookProgrammeFields)
{
    TableDef t;
    t.name = u"Ayar"_s;
    t.fields = {stringField(u"UNVAN"_s, 30),
                stringField(u"OKUL"_s, 50),
                stringField(u"OGRETMEN"_s, 50),
                stringField(u"SINIF"_s, 10),
                stringField(u"SUBE"_s, 10),
                typedField(u"MinOkuma"_s, FType::Integer),
                typedField(u"Ciftark"_s, FType::Integer),
                stringField(u"OgrKayit"_s, 10),
                stringField(u"Sesuyari"_s, 10),
                typedField(u"kotu"_s, FType::Blob),
                typedField(u"orta"_s, FType::Blob),
                typedField(u"iyi"_s, FType::Blob),
                typedField(u"pekiyi"_s, FType::Blob),
                stringField(u"Sehir"_s, 20),
                stringField(u"ilce"_s, 20),
                stringField(u"CepTel"_s, 15),
                stringField(u"GSMTel"_s, 15),
                stringField(u"EPosta1"_s, 50),
                stringField(u"Eposta2"_s, 50),
                stringField(u"Adres1"_s, 100)};
    // The nine extra fields go between the common fields and `logo`. So `logo` is the 21st field
    // for the exam programmes and the 30th for the book programme.
    if (bookProgrammeFields) {
        t.fields.push_back(stringField(u"Brans"_s, 50));
        t.fields.push_back(stringField(u"ZumreB"_s, 10));
        t.fields.push_back(stringField(u"VRX1"_s, 150));
        t.fields.push_back(stringField(u"VRX2"_s, 150));
        t.fields.push_back(stringField(u"QZW1"_s, 150));
        t.fields.push_back(stringField(u"QZW2"_s, 150));
        t.fields.push_back(stringField(u"ACK1"_s, 50));
        t.fields.push_back(stringField(u"ACK2"_s, 50));
        t.fields.push_back(stringField(u"ACK3"_s, 50));
    }
    t.fields.push_back(typedField(u"logo"_s, FType::Blob));
    // The step fields stay last in both variants, each a string of width 10. They are built from
    // the same constants the migration reads, so the names cannot drift apart.
    for (const char16_t* step : {kAyarFlattenField, kAyarSheetWindowField, kAyarRectifyField})
        t.fields.push_back(stringField(QString::fromUtf16(step), 10));
    return t;
}

Migration ayarReadingStepsMigration(int version)
{
    // Runs only on an existing file whose stored schema version is below `version`, inside the
    // transaction of Database::open. It reads the current column names of Ayar before changing
    // anything.
    return {version, u"okuma hazırlık ayarları"_s, [](Database& db) {
                Query columns(db);
                columns.setSql(u"SELECT name FROM pragma_table_info('Ayar')"_s);
                columns.open();
                QStringList present;
                for (int i = 0; i < columns.recordCount(); ++i)
                    present << columns.valueAt(i, 0).toString();
                for (const char16_t* step : {kAyarFlattenField, kAyarSheetWindowField, kAyarRectifyField}) {
                    const QString name = QString::fromUtf16(step);
                    // sameName ignores ASCII case, so a column already present as, say,
                    // "okumaisik" counts as there and is neither added again nor reset.
                    if (std::any_of(present.begin(), present.end(), [&](const QString& p) { return sameName(p, name); }))
                        continue;
                    // The column is added as plain TEXT without the layout's width. checkColumns
                    // compares names only, so the table still passes.
                    db.execSql(u"ALTER TABLE Ayar ADD COLUMN \""_s + name + u"\" TEXT"_s);
                    // Rows made before the field existed get "True", so every step stays on after
                    // the upgrade.
                    db.execSql(u"UPDATE Ayar SET \""_s + name + u"\" = 'True'"_s);
                }
            }};
}

TableDef rapor()
{
    TableDef t;
    t.name = u"RAPOR"_s;
    t.fields = {typedField(u"REF"_s, FType::AutoInc), stringField(u"AD"_s, 45),
                typedField(u"DESIGN"_s, FType::Blob), stringField(u"FLAG"_s, 10)};
    return t;
}

std::vector<FieldDef> resultRowTail()
{
    // The student columns repeat Ogrenci's names and widths (TcKimlik here, TCkimlik there); the
    // answer, count and score columns follow. Callers put their own columns in front, so this
    // order fixes the column positions at the end of the row.
    return {typedField(u"OgrRef"_s, FType::Integer), typedField(u"OgrNo"_s, FType::Integer),
            stringField(u"TcKimlik"_s, 11),          stringField(u"Ad"_s, 20),
            stringField(u"Soyad"_s, 20),             stringField(u"Sinif"_s, 10),
            stringField(u"Sube"_s, 10),              stringField(u"Tel1"_s, 15),
            stringField(u"CepTel"_s, 15),            stringField(u"VeliAdi"_s, 20),
            stringField(u"VeliTel"_s, 15),           stringField(u"Adres1"_s, 30),
            stringField(u"Adres2"_s, 30),            stringField(u"Adres3"_s, 30),
            stringField(u"KT"_s, 10),                stringField(u"Cevap"_s, 100),
            stringField(u"DCevap"_s, 100),           stringField(u"Kontrol"_s, 100),
            typedField(u"SS"_s, FType::Smallint),    typedField(u"D"_s, FType::Smallint),
            typedField(u"Y"_s, FType::Smallint),     typedField(u"N"_s, FType::Float),
            typedField(u"Puan"_s, FType::Float),     typedField(u"Yuzde"_s, FType::Float),
            typedField(u"SnfSira"_s, FType::Integer), typedField(u"SnfOrt"_s, FType::Float)};
}

TableDef frekans(const QString& name, bool withBlanks)
{
    TableDef t;
    t.name = name;
    // KT and DogruCevap are one character wide. The index on (KT, SoruNo) is not unique, so the
    // same question may appear in several rows.
    t.fields = {typedField(u"Ref"_s, FType::AutoInc), stringField(u"KT"_s, 1),
                typedField(u"SoruNo"_s, FType::Integer), stringField(u"DogruCevap"_s, 1)};
    // The eight totals are appended in this order as Integer fields, giving 12 fields so far.
    for (const char* f :
         {"DogruToplam", "YanlisToplam", "AToplam", "BToplam", "Ctoplam", "DToplam", "EToplam", "Toplam"})
        t.fields.push_back(typedField(QLatin1String(f), FType::Integer));
    // With blanks the table has 13 fields and BosToplam is the last one.
    if (withBlanks)
        t.fields.push_back(typedField(u"BosToplam"_s, FType::Integer));
    t.indexes = {{u"IDXFr"_s, {u"KT"_s, u"SoruNo"_s}, false}};
    return t;
}

std::vector<FieldDef> branchQueryFields()
{
    // Sube comes before Sinif, both strings of width 10.
    return {stringField(u"Sube"_s, 10, u"Şube"_s, true), stringField(u"Sinif"_s, 10, u"Sınıf"_s, true)};
}

} // namespace db::tables
