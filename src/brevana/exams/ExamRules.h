#pragma once

#include <QString>

namespace db {
class Query;
}

namespace brevana {

class TDM;

/// True when an exam of `lesson` already uses `code` (exact comparison, over the whole exam table). Runs
/// through the shared query.
bool examCodeTaken(db::Query& query, const QString& lesson, const QString& code);

/// " Dersi İçin " ... the message for a code already used in the lesson.
QString examCodeTakenMessage(const QString& lesson, const QString& code);

/// Deletes the current exam of `TSnvTanim` and the results of its lesson and code in one transaction; on an
/// error nothing is deleted. Nothing on an empty table.
void deleteCurrentExam(TDM& dm);

/// A stored maximum of 0 (or none) means the default 100.
double effectiveMaxPuan(double typed);

} // namespace brevana
