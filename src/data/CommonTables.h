#pragma once

#include "data/FieldDef.h"

#include <QString>

#include <vector>

/// Layouts of the tables shared by the three programmes.
namespace db::tables {

/// `Ogrenci`: students; indexes IDXRef, IDXNO, IDXAD, IDXSoyad.
TableDef ogrenci();
/// `Dersler`: lessons.
TableDef dersler();
/// `Ayar`: the single settings row; the book programme has nine more fields before `logo`.
TableDef ayar(bool bookProgrammeFields = false);
/// `RAPOR`: stored report templates.
TableDef rapor();
/// The common tail of the lesson-exam and book-test result rows, `OgrRef` to `SnfOrt` (26 fields);
/// each programme puts its own leading columns before it.
std::vector<FieldDef> resultRowTail();
/// Answer-frequency table (`QZWFrekans`, `Frekans`), index IDXFr on (KT, SoruNo);
/// `withBlanks` adds `BosToplam`.
TableDef frekans(const QString& name, bool withBlanks);

} // namespace db::tables
