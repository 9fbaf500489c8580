#pragma once

#include "data/FieldDef.h"

namespace dorvika::tables {

/// Exam definitions: code, name, date, class, keys of booklets A and B per subject, coefficients.
db::TableDef qzwSnv();
/// Score-formula presets per class (read only; shipped with a new database).
db::TableDef qzwFormul();
/// One result row per student and exam, 62 fields in their physical order.
db::TableDef qzwSonuc();

/// The five subjects in sheet order, with the name parts their fields use.
struct Subject
{
    const char* resultPrefix;  // QZWSonuc: "T" -> TSS, TD, TY, TN, TCevap ...
    const char* keyPrefix;     // QzwSnv: "Turkce" -> TurkceA, TurkceB
    const char* coefficient;   // QzwSnv: "TK"
    const char* percentField;  // QZWSonuc: "TYuzde" (science is "Fyuzde")
};
inline constexpr Subject Subjects[5] = {
    {"T", "Turkce", "TK", "TYuzde"},
    {"M", "Mat", "MK", "MYuzde"},
    {"F", "Fen", "FK", "Fyuzde"},
    {"S", "Sos", "SK", "SYuzde"},
    {"ing", "ing", "ingK", "ingYuzde"},
};

} // namespace dorvika::tables
