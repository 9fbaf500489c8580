/*
 * Builds, on each call, the definitions of the local catalogue tables kitaplar, Kitapsetleri,
 * GunHafta, Brans and Bayi, in that order. Each table is a name plus fields made with typedField
 * (a name and an FType) or stringField (a name and a length), followed by two empty lists. The
 * vector is returned by value, so a caller may change its copy freely.
 */
#pragma once

#include "data/FieldDef.h"

#include <vector>

// The local catalogue tables as the download sees them.
inline std::vector<db::TableDef> catalogueTestTables()
{
    using namespace Qt::StringLiterals;
    using db::FType;
    using db::stringField;
    using db::typedField;
    // kitaplar has REF as AutoInc, two Blob fields, a Currency price in Fiyat, and strings sized
    // from 10 to 200; the mixed case of names such as urun_Ad is kept as written.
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
    // Kitapsetleri and Brans below share the KOD and ACK shape and differ only in ACK's length,
    // 200 against 100.
    db::TableDef setler{u"Kitapsetleri"_s, {stringField(u"KOD"_s, 10), stringField(u"ACK"_s, 200)}, {}, {}};
    // The two Date fields come before ACK and KOD.
    db::TableDef gunHafta{u"GunHafta"_s,
                          {typedField(u"Tarih1"_s, FType::Date), typedField(u"Tarih2"_s, FType::Date),
                           stringField(u"ACK"_s, 200), stringField(u"KOD"_s, 10)},
                          {},
                          {}};
    db::TableDef brans{u"Brans"_s, {stringField(u"KOD"_s, 10), stringField(u"ACK"_s, 100)}, {}, {}};
    // Bayi and kitaplar are the only tables here with an AutoInc REF.
    db::TableDef bayi{u"Bayi"_s,
                      {typedField(u"REF"_s, FType::AutoInc), stringField(u"Sehir"_s, 50), stringField(u"ilce"_s, 50),
                       stringField(u"KOD"_s, 10), stringField(u"FirmaAd"_s, 100), stringField(u"Adresi1"_s, 100),
                       stringField(u"Adres2"_s, 100), stringField(u"Tel"_s, 15), stringField(u"CepTel"_s, 15),
                       stringField(u"YetkiliAd"_s, 30)},
                      {},
                      {}};
    // A caller indexing the result gets kitaplar at 0 and Bayi at 4.
    return {kitaplar, setler, gunHafta, brans, bayi};
}
