#pragma once

#include "data/FieldDef.h"

namespace brevana::tables {

/// `SnvTanim`: exam definitions per lesson with the keys of booklets A to D, `MaxPuan` and `DY`.
db::TableDef snvTanim();
/// `SnvSonuc`: one result row per lesson, exam code and student number (`ResultRow`, 31 fields).
db::TableDef snvSonuc();

/// Longest lesson name, in `Dersler` and wherever exams and results refer to it.
inline constexpr int kLessonNameLength = 30;

} // namespace brevana::tables
