/*
 * Builds table definitions for the catalogue and report tests: a KitapSonuc table, the five
 * catalogue tables in a fixed order, and kitaplar() as the first of those. Each db::TableDef is a
 * name, a field list made with typedField (a name and an FType) or stringField (a name and a
 * length), and two empty trailing lists. Every function builds its definitions afresh and returns
 * them by value, so a test may change what it gets without touching any other test.
 */
#pragma once

#include "data/FieldDef.h"

#include <vector>

// Telmarin's tables as the catalogue and report tests need them.
namespace testtables {

// Its first field REF is AutoInc; the others are strings with their lengths, a Date, an Integer,
// three Smallint and three Float fields.
inline db::TableDef kitapSonuc()
{
    using namespace Qt::StringLiterals;
    using db::FType;
    using db::stringField;
    using db::typedField;
    // The two trailing braces leave the last two members of the TableDef empty.
    return {u"KitapSonuc"_s,
            {typedField(u"REF"_s, FType::AutoInc), stringField(u"Urun_Kod"_s, 30), stringField(u"Urun_Ad"_s, 100),
             typedField(u"SinavTar"_s, FType::Date), typedField(u"OgrNo"_s, FType::Integer),
             stringField(u"Ad"_s, 20), stringField(u"Soyad"_s, 20), stringField(u"Sinif"_s, 10),
             stringField(u"Sube"_s, 10), stringField(u"KT"_s, 10), stringField(u"Cevap"_s, 100),
             stringField(u"DCevap"_s, 100), stringField(u"Kontrol"_s, 100), typedField(u"SS"_s, FType::Smallint),
             typedField(u"D"_s, FType::Smallint), typedField(u"Y"_s, FType::Smallint), typedField(u"N"_s, FType::Float),
             typedField(u"Puan"_s, FType::Float), typedField(u"Yuzde"_s, FType::Float)},
            {},
            {}};
}

/// kitaplar, Kitapsetleri, GunHafta, Brans and Bayi.
inline std::vector<db::TableDef> catalogueTables()
{
    using namespace Qt::StringLiterals;
    using db::FType;
    using db::stringField;
    using db::typedField;
    // Field names keep their mixed case as written (Urun_Kod beside urun_Ad, UrunRES, ACK1), and
    // any statement or lookup that names them here uses this spelling.
    db::TableDef kitaplar{u"kitaplar"_s,
                          {typedField(u"REF"_s, FType::AutoInc), stringField(u"Urun_Kod"_s, 30),
                           stringField(u"urun_Ad"_s, 100), typedField(u"URUNACK"_s, FType::Blob),
                           typedField(u"UrunRES"_s, FType::Blob), stringField(u"KitapSet"_s, 200),
                           stringField(u"Brans"_s, 100), stringField(u"Gun_Hafta"_s, 200), stringField(u"Yazar"_s, 50),
                           typedField(u"Fiyat"_s, FType::Currency), stringField(u"SayfaSay"_s, 10),
                           stringField(u"Sinif"_s, 30), stringField(u"Ebat"_s, 10), stringField(u"DCevapA"_s, 100),
                           stringField(u"DCevapB"_s, 100), stringField(u"Tur"_s, 20), stringField(u"Deger"_s, 100),
                           stringField(u"ACK1"_s, 30), stringField(u"ACK2"_s, 30)},
                          {},
                          {}};
    // Kitapsetleri has only a KOD and an ACK column, with no AutoInc key.
    db::TableDef setler{u"Kitapsetleri"_s, {stringField(u"KOD"_s, 10), stringField(u"ACK"_s, 200)}, {}, {}};
    // GunHafta puts its two Date fields before the ACK and KOD strings.
    db::TableDef gunHafta{u"GunHafta"_s,
                          {typedField(u"Tarih1"_s, FType::Date), typedField(u"Tarih2"_s, FType::Date),
                           stringField(u"ACK"_s, 200), stringField(u"KOD"_s, 10)},
                          {},
                          {}};
    // Brans has the same two columns as Kitapsetleri, but ACK is limited to 100 rather than 200.
    db::TableDef brans{u"Brans"_s, {stringField(u"KOD"_s, 10), stringField(u"ACK"_s, 100)}, {}, {}};
    db::TableDef bayi{u"Bayi"_s,
                      {typedField(u"REF"_s, FType::AutoInc), stringField(u"Sehir"_s, 50), stringField(u"ilce"_s, 50),
                       stringField(u"KOD"_s, 10), stringField(u"FirmaAd"_s, 100), stringField(u"Adresi1"_s, 100),
                       stringField(u"Adres2"_s, 100), stringField(u"Tel"_s, 15), stringField(u"CepTel"_s, 15),
                       stringField(u"YetkiliAd"_s, 30)},
                      {},
                      {}};
    // The order is part of the contract: kitaplar() below takes the front element, so kitaplar
    // must stay first.
    return {kitaplar, setler, gunHafta, brans, bayi};
}

inline db::TableDef kitaplar()
{
    // All five definitions are built on each call and only the first is kept.
    return catalogueTables().front();
}

} // namespace testtables
