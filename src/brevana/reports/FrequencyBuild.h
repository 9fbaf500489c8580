#pragma once

#include "brevana/reports/ReportQueries.h"

#include <functional>

namespace brevana {
class TDM;
}

namespace brevana::reports {

/// Rebuilds the question-frequency table (`Frekans`) of one lesson, exam and booklet (class and branch when
/// typed) from the results: per booklet and question 1 to the length of the row's key, the key letter, right
/// and wrong counts, the counts of options A to E, and the number of result rows in `Toplam`. Answers and keys
/// compare upper-cased; a blank or "*" differs from the key and counts as wrong and in no option. The result
/// rows are read first and the table is rewritten in one transaction: on an error the previous table stays.
/// `progress` gets (done, total) after each result row. Leaves `Query1` on the result rows. Throws core::Error.
void rebuildFrequency(TDM& dm, const MenuSelection& s, const std::function<void(int, int)>& progress = {});

} // namespace brevana::reports
