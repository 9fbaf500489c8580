#pragma once

#include "data/FieldDef.h"

#include <QString>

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
/// Answer-frequency table (`QZWFrekans`, `Frekans`), index IDXFr on (KT, SoruNo);
/// `withBlanks` adds `BosToplam`.
TableDef frekans(const QString& name, bool withBlanks);

} // namespace db::tables
