#pragma once

#include "data/Database.h"
#include "data/FieldDef.h"

#include <QString>

#include <vector>

/// Layouts of the tables shared by the three programmes.
namespace db::tables {

/// `Ogrenci`: students; indexes IDXRef, IDXNO, IDXAD, IDXSoyad.
TableDef ogrenci();
/// `Dersler`: lessons.
TableDef dersler();
/// `Ayar`: the single settings row; the book programme has nine more fields before `logo`. The last three
/// fields are the reading cycle's preparation steps ("True"/"False"; only "False" turns a step off).
TableDef ayar(bool bookProgrammeFields = false);

/// The preparation-step fields of `Ayar`: illumination flattening, the reading window over the sheet and the
/// perspective rectification.
inline constexpr char16_t kAyarFlattenField[] = u"OkumaIsik";
inline constexpr char16_t kAyarSheetWindowField[] = u"OkumaOrtala";
inline constexpr char16_t kAyarRectifyField[] = u"OkumaPerspektif";

/// Adds the preparation-step fields to an `Ayar` table made before they existed, each set to "True" in the rows
/// there are; a field that is there already is left alone.
Migration ayarReadingStepsMigration(int version);
/// `RAPOR`: stored report templates.
TableDef rapor();
/// The common tail of the lesson-exam and book-test result rows, `OgrRef` to `SnfOrt` (26 fields);
/// each programme puts its own leading columns before it.
std::vector<FieldDef> resultRowTail();
/// Answer-frequency table (`QZWFrekans`, `Frekans`), index IDXFr on (KT, SoruNo);
/// `withBlanks` adds `BosToplam`.
TableDef frekans(const QString& name, bool withBlanks);
/// Persistent fields of the exam programmes' `QSube` (the distinct branch and class of the students).
std::vector<FieldDef> branchQueryFields();

} // namespace db::tables
