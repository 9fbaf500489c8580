#pragma once

#include "data/FieldDef.h"

/// Layouts of Telmarin's own tables; the shared ones (Ogrenci, Ayar, RAPOR, Frekans) are in
/// data/CommonTables.h.
namespace telmarin::tables {

/// The book catalogue, one row per book; filled by the catalogue download.
db::TableDef kitaplar();
/// Book sets: code and name.
db::TableDef kitapsetleri();
/// Special days and weeks.
db::TableDef gunHafta();
/// Subject branches.
db::TableDef brans();
/// Provinces and districts; a new database ships with the 81 provinces.
db::TableDef ilkod();
/// Dealers.
db::TableDef bayi();
/// Book-test results: the book's leading columns, then the result tail shared with the lesson exams.
db::TableDef kitapSonuc();
/// The settings row with the book programme's fields; a new database starts with one row of defaults.
db::TableDef ayar();

/// The provinces with their two-digit codes, in code order.
struct Province
{
    const char* code;
    const char* name; // UTF-8
};
extern const Province Provinces[81];

} // namespace telmarin::tables
