#pragma once

#include "app/exports/ResultWorkbook.h"

namespace brevana {

/// Brevana's workbook: "DERS" and the lesson in row 1, the 30 fields `REF` to `SnfSira` (all but `SnfOrt`).
app::exports::WorkbookHeading lessonWorkbookHeading(const QString& lesson);

/// Exports the rows the results table shows (the caller filtered it to the lesson and exam) into a new
/// workbook and opens it; nothing happens without rows. Throws core::Error when it cannot be written.
void exportLessonResults(QWidget* parent, db::Table& results, const QString& lesson, const QString& examCode);

} // namespace brevana
