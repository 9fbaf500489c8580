/*
 * Builds a data module in a temporary directory with the tables, queries and data sources that the
 * report module and the report menu read. It then opens the module and gives it to a report module
 * whose presenter records every report it shows. Members are initialised in declaration order, so
 * the directory exists before the data module, and every table and query is registered before the
 * constructor body opens them. Tests insert result rows with addResult, rerun Query1 with a built
 * statement through query, and prepare named reports through prepare.
 */
#pragma once

// A data module with the components Telmarin's report module and menu read, over a temporary
// database, with results added by hand.

#include "app/templates/RecordingPresenter.h"
#include "data/CommonTables.h"
#include "data/DataModule.h"
#include "data/Query.h"
#include "data/Table.h"
#include "telmarin/TelmarinTables.h"
#include "telmarin/reports/ReportStatements.h"
#include "telmarin/reports/TelmarinReports.h"

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

using namespace Qt::StringLiterals;

struct ReportFixture
{
    // Declared first so it is built before the data module and removed only after every other
    // member is destroyed.
    QTemporaryDir dir;
    db::DataModule dm{u"telmarin.sqlite"_s};
    db::Table& Togrenci = dm.addTable(u"Togrenci"_s, db::tables::ogrenci());
    db::Table& TKitaplar = dm.addTable(u"TKitaplar"_s, telmarin::tables::kitaplar());
    db::Table& TAyar = dm.addTable(u"TAyar"_s, db::tables::ayar(true));
    db::Table& TKitapSonuc = dm.addTable(u"TKitapSonuc"_s, telmarin::tables::kitapSonuc());
    db::Table& TFrekans = dm.addTable(u"TFrekans"_s, db::tables::frekans(u"Frekans"_s, true));
    db::Query& QFrekans = dm.addQuery(u"QFrekans"_s, u"Select * From Frekans Order By KT,SoruNo"_s);
    db::Query& Query1 = dm.addQuery(u"Query1"_s);
    db::Query& QSube = dm.addQuery(u"QSube"_s, u"Select distinct(Sinif),Sube from Ogrenci"_s);
    db::Table& TRapor = dm.addTable(u"TRapor"_s, db::tables::rapor());
    testsupport::RecordingPresenter recorder;
    // Created in the constructor only after the module is open; as the last member it is destroyed
    // first, before the recorder and module it was given.
    std::unique_ptr<telmarin::TRM> trm;

    ReportFixture()
    {
        dm.addSource(u"DTOgrenci"_s, u"Togrenci"_s);
        dm.addSource(u"DTKitaplar"_s, u"TKitaplar"_s);
        dm.addSource(u"DQuery1"_s, u"Query1"_s);
        // Only the listed tables are opened here; the three queries are left to be opened by the
        // code that sets their SQL.
        dm.open(dir.path(), {u"Togrenci"_s, u"TKitaplar"_s, u"TAyar"_s, u"TKitapSonuc"_s, u"TFrekans"_s, u"TRapor"_s},
                db::DataModule::OpenDiscipline::GuardEachTable);
        trm = std::make_unique<telmarin::TRM>(dm);
        trm->setPresenter(&recorder);
    }

    // Every row gets surname 'Soyad', class '5' and branch 'A'. Kontrol reuses the answer string,
    // and SS is the key's length, so "ABCDE" stores 5.
    void addResult(int no, const QString& ad, const QString& book, const QString& kt, const QString& cevap,
                   const QString& dcevap, double d, double y, double n, double puan, double yuzde,
                   const QString& date = u"2026-11-20"_s)
    {
        dm.database().execSql(
            u"INSERT INTO KitapSonuc (Urun_Ad, SinavTar, OgrNo, Ad, Soyad, Sinif, Sube, KT, Cevap, DCevap, Kontrol, "
            u"SS, D, Y, N, Puan, Yuzde) VALUES (:book, :date, :no, :ad, 'Soyad', '5', 'A', :kt, :c, :k, :c, :ss, :d, "
            u":y, :n, :p, :yz)"_s,
            {{u"book"_s, book},
             {u"date"_s, date},
             {u"no"_s, no},
             {u"ad"_s, ad},
             {u"kt"_s, kt},
             {u"c"_s, cevap},
             {u"k"_s, dcevap},
             {u"ss"_s, int(dcevap.size())},
             {u"d"_s, d},
             {u"y"_s, y},
             {u"n"_s, n},
             {u"p"_s, puan},
             {u"yz"_s, yuzde}});
    }

    void query(const telmarin::ReportStatement& s)
    {
        // Closing and clearing parameters before the new SQL keeps a previous statement's bindings
        // from reaching this one.
        Query1.close();
        Query1.setSql(s.sql);
        Query1.clearParams();
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            Query1.setParam(it.key(), it.value());
        Query1.open();
    }

    report::PreparedReport prepare(const QString& name) { return trm->prepare(name); }
};

} // namespace testsupport
