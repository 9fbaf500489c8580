/*
 * Table layouts for the programme's own tables, each returned by value as a db::TableDef holding a
 * name, its fields and optionally indexes and preset rows. TDm passes them to addTable. ilkod()
 * and ayar() carry preset rows that seed a new database. kitapSonuc() appends the shared result
 * tail to its own leading columns.
 */
#include "telmarin/TelmarinTables.h"

#include "data/CommonTables.h"

using namespace Qt::StringLiterals;

namespace telmarin::tables {

using db::FType;
using db::stringField;
using db::typedField;

// Exactly 81 entries, matching the extern declaration, with two-digit codes in ascending order.
// Codes are plain ASCII and names are UTF-8, which is how ilkod() converts them.
const Province Provinces[81] = {
    {"01", "Adana"},         {"02", "Adıyaman"},      {"03", "Afyonkarahisar"}, {"04", "Ağrı"},
    {"05", "Amasya"},        {"06", "Ankara"},        {"07", "Antalya"},        {"08", "Artvin"},
    {"09", "Aydın"},         {"10", "Balıkesir"},     {"11", "Bilecik"},        {"12", "Bingöl"},
    {"13", "Bitlis"},        {"14", "Bolu"},          {"15", "Burdur"},         {"16", "Bursa"},
    {"17", "Çanakkale"},     {"18", "Çankırı"},       {"19", "Çorum"},          {"20", "Denizli"},
    {"21", "Diyarbakır"},    {"22", "Edirne"},        {"23", "Elazığ"},         {"24", "Erzincan"},
    {"25", "Erzurum"},       {"26", "Eskişehir"},     {"27", "Gaziantep"},      {"28", "Giresun"},
    {"29", "Gümüşhane"},     {"30", "Hakkari"},       {"31", "Hatay"},          {"32", "Isparta"},
    {"33", "Mersin"},        {"34", "İstanbul"},      {"35", "İzmir"},          {"36", "Kars"},
    {"37", "Kastamonu"},     {"38", "Kayseri"},       {"39", "Kırklareli"},     {"40", "Kırşehir"},
    {"41", "Kocaeli"},       {"42", "Konya"},         {"43", "Kütahya"},        {"44", "Malatya"},
    {"45", "Manisa"},        {"46", "Kahramanmaraş"}, {"47", "Mardin"},         {"48", "Muğla"},
    {"49", "Muş"},           {"50", "Nevşehir"},      {"51", "Niğde"},          {"52", "Ordu"},
    {"53", "Rize"},          {"54", "Sakarya"},       {"55", "Samsun"},         {"56", "Siirt"},
    {"57", "Sinop"},         {"58", "Sivas"},         {"59", "Tekirdağ"},       {"60", "Tokat"},
    {"61", "Trabzon"},       {"62", "Tunceli"},       {"63", "Şanlıurfa"},      {"64", "Uşak"},
    {"65", "Van"},           {"66", "Yozgat"},        {"67", "Zonguldak"},      {"68", "Aksaray"},
    {"69", "Bayburt"},       {"70", "Karaman"},       {"71", "Kırıkkale"},      {"72", "Batman"},
    {"73", "Şırnak"},        {"74", "Bartın"},        {"75", "Ardahan"},        {"76", "Iğdır"},
    {"77", "Yalova"},        {"78", "Karabük"},       {"79", "Kilis"},          {"80", "Osmaniye"},
    {"81", "Düzce"},
};

db::TableDef kitaplar()
{
    db::TableDef t;
    t.name = u"kitaplar"_s;
    // Field names are matched by their exact spelling, so "urun_Ad" here and "Urun_Ad" in
    // KitapSonuc must each be referenced as written.
    t.fields = {typedField(u"REF"_s, FType::AutoInc),
                stringField(u"Urun_Kod"_s, 30),
                stringField(u"urun_Ad"_s, 100, u"Ürün Adı"_s, true, 100),
                typedField(u"URUNACK"_s, FType::Blob),
                typedField(u"UrunRES"_s, FType::Blob),
                stringField(u"KitapSet"_s, 200),
                stringField(u"Brans"_s, 100),
                stringField(u"Gun_Hafta"_s, 200),
                stringField(u"Yazar"_s, 50),
                typedField(u"Fiyat"_s, FType::Currency),
                stringField(u"SayfaSay"_s, 10),
                stringField(u"Sinif"_s, 30),
                stringField(u"Ebat"_s, 10),
                stringField(u"DCevapA"_s, 100),
                stringField(u"DCevapB"_s, 100),
                stringField(u"Tur"_s, 20),
                stringField(u"Deger"_s, 100),
                stringField(u"ACK1"_s, 30),
                stringField(u"ACK2"_s, 30)};
    // Only IDXREF is unique, on the auto-incremented REF. The other three support lookup by name,
    // author and code and allow duplicates.
    t.indexes = {{u"IDXREF"_s, {u"REF"_s}, true},
                 {u"IDXURUNAD"_s, {u"urun_Ad"_s}, false},
                 {u"IDXYAZAR"_s, {u"Yazar"_s}, false},
                 {u"IDXURUNKOD"_s, {u"Urun_Kod"_s}, false}};
    return t;
}

db::TableDef kitapsetleri()
{
    db::TableDef t;
    t.name = u"Kitapsetleri"_s;
    // The set name is written through a field of 100 characters although the table holds 200.
    t.fields = {stringField(u"KOD"_s, 10), stringField(u"ACK"_s, 100, {}, true, 100)};
    return t;
}

db::TableDef gunHafta()
{
    db::TableDef t;
    t.name = u"GunHafta"_s;
    // Two date fields and no indexes; rows are found by KOD or scanned.
    t.fields = {typedField(u"Tarih1"_s, FType::Date), typedField(u"Tarih2"_s, FType::Date),
                stringField(u"ACK"_s, 200, {}, true, 100), stringField(u"KOD"_s, 10)};
    return t;
}

db::TableDef brans()
{
    db::TableDef t;
    t.name = u"Brans"_s;
    t.fields = {stringField(u"KOD"_s, 10), stringField(u"ACK"_s, 100, {}, true, 100)};
    return t;
}

db::TableDef ilkod()
{
    db::TableDef t;
    t.name = u"ilkod"_s;
    // Province rows fill the il columns; ilcekd and ilceadi hold district entries.
    t.fields = {stringField(u"ilKd"_s, 10), stringField(u"ilcekd"_s, 10), stringField(u"ilAdi"_s, 20),
                stringField(u"ilceadi"_s, 20)};
    // One preset row per province, 81 in all, with values in field order: code, null district
    // code, name, null district name.
    for (const Province& p : Provinces)
        t.presetRows.push_back({QString::fromLatin1(p.code), QString(), QString::fromUtf8(p.name), QString()});
    return t;
}

db::TableDef bayi()
{
    db::TableDef t;
    t.name = u"Bayi"_s;
    // REF is auto-incremented, but no index is declared, so no uniqueness is enforced here.
    t.fields = {typedField(u"REF"_s, FType::AutoInc),
                stringField(u"Sehir"_s, 50, u"Şehir"_s, true, 12),
                stringField(u"ilce"_s, 50, {}, true, 12),
                stringField(u"KOD"_s, 10),
                stringField(u"FirmaAd"_s, 100, u"Firma Adı"_s, true, 19),
                stringField(u"Adresi1"_s, 100),
                stringField(u"Adres2"_s, 100),
                stringField(u"Tel"_s, 15),
                stringField(u"CepTel"_s, 15),
                stringField(u"YetkiliAd"_s, 30)};
    return t;
}

db::TableDef kitapSonuc()
{
    db::TableDef t;
    t.name = u"KitapSonuc"_s;
    // Only the five leading book columns are defined here; SinavTar dates the test.
    t.fields = {typedField(u"REF"_s, FType::AutoInc), stringField(u"Urun_Kod"_s, 30),
                stringField(u"Urun_Ad"_s, 100), stringField(u"Yazar"_s, 50), typedField(u"SinavTar"_s, FType::Date)};
    const std::vector<db::FieldDef> tail = db::tables::resultRowTail();
    // The tail goes after the leading columns, keeping them first in the layout.
    t.fields.insert(t.fields.end(), tail.begin(), tail.end());
    // OgrNo, Ad, Soyad and N are not among the leading five, so these indexes depend on the shared
    // tail supplying those fields.
    t.indexes = {{u"IDXRef"_s, {u"REF"_s}, true},
                 {u"IDXNO"_s, {u"OgrNo"_s}, false},
                 {u"IDXAD"_s, {u"Ad"_s}, false},
                 {u"IDXSoyad"_s, {u"Soyad"_s}, false},
                 {u"IDXNet"_s, {u"N"_s}, false}};
    return t;
}

db::TableDef ayar()
{
    // Starts from the shared settings layout and adds one preset row with the programme's values.
    db::TableDef t = db::tables::ayar(true);
    // The exam programmes' defaults: thresholds 10 and 3, no sound, no automatic student entry.
    std::vector<QVariant> row(t.fields.size());
    for (size_t i = 0; i < t.fields.size(); ++i) {
        const QString& name = t.fields[i].name;
        // Matching is by exact field name, so a renamed field in the shared layout silently loses
        // its default.
        if (name == u"MinOkuma"_s)
            row[i] = 10;
        else if (name == u"Ciftark"_s)
            row[i] = 3;
        else if (name == u"Sesuyari"_s || name == u"OgrKayit"_s || name == u"ZumreB"_s)
            row[i] = u"False"_s;
    }
    t.presetRows.push_back(row);
    return t;
}

} // namespace telmarin::tables
