/*
 * Defines which remote tables the download copies and how their columns map to local ones: four
 * lookup tables in a fixed order, then the book table. Each list is built once, on first call, as
 * a function-local static, so the returned references stay valid for the life of the program.
 * CatalogueSync walks lookupTableCopies by index alongside the remote result, and bookColumn finds
 * where a book value sits in a remote row.
 */
#include "telmarin/catalogue/CatalogueTables.h"

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

// Builds columns whose local and remote names are the same, with no limit of their own, so the
// local field size applies.
std::vector<ColumnCopy> sameNames(std::initializer_list<QString> names)
{
    std::vector<ColumnCopy> columns;
    for (const QString& n : names)
        columns.push_back({n, n});
    return columns;
}

} // namespace

const std::vector<TableCopy>& lookupTableCopies()
{
    static const std::vector<TableCopy> tables = [] {
        std::vector<TableCopy> t;
        // The dealer table is the only one that renames a column: the remote "Adres1" lands in the
        // local "Adresi1".
        t.push_back({u"Bayi"_s, u"Bayi"_s, u"Durum :\rBayi listesi İnternetten Yükleniyor"_s,
                     {{u"FirmaAd"_s, u"FirmaAd"_s},
                      {u"YetkiliAd"_s, u"YetkiliAd"_s},
                      {u"Sehir"_s, u"Sehir"_s},
                      {u"ilce"_s, u"ilce"_s},
                      {u"Adresi1"_s, u"Adres1"_s},
                      {u"Adres2"_s, u"Adres2"_s},
                      {u"Tel"_s, u"Tel"_s},
                      {u"CepTel"_s, u"CepTel"_s}}});
        t.push_back({u"Brans"_s, u"Brans"_s, u"Durum :\rBranş Kodları İnternetten Yükleniyor"_s,
                     sameNames({u"KOD"_s, u"ACK"_s})});
        // The local set names hold 100 characters although the field is declared wider.
        t.push_back({u"Kitapsetleri"_s, u"KitapSetleri"_s, u"Durum :\rVosko Kitap Setleri İnternetten Yükleniyor"_s,
                     {{u"KOD"_s, u"KOD"_s}, {u"ACK"_s, u"ACK"_s, 100}}});
        t.push_back({u"GunHafta"_s, u"GunHafta"_s, u"Durum :\rÖnemli Gün ve Haftalar İnternetten Yükleniyor"_s,
                     sameNames({u"KOD"_s, u"ACK"_s})});
        return t;
    }();
    return tables;
}

const TableCopy& bookTableCopy()
{
    // The column order here is also the order of values in every remote book row, which bookColumn
    // relies on.
    static const TableCopy books{u"kitaplar"_s, u"kitaplar"_s, u"Durum :Kitaplar İnternetten Yükleniyor"_s,
                                 sameNames({u"urun_Ad"_s, u"Urun_Kod"_s, u"Yazar"_s, u"Brans"_s, u"Gun_Hafta"_s,
                                            u"KitapSet"_s, u"DCevapA"_s, u"DCevapB"_s, u"Ebat"_s, u"Fiyat"_s,
                                            u"SayfaSay"_s, u"Sinif"_s, u"Tur"_s, u"Deger"_s})};
    return books;
}

// The search is linear and compares names exactly, case included; "Urun_Kod" gives 1, the second
// column.
int bookColumn(const QString& localName)
{
    const auto& columns = bookTableCopy().columns;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].local == localName)
            return int(i);
    return -1;
}

} // namespace telmarin
