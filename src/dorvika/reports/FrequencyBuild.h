#pragma once

#include "dorvika/reports/ReportQueries.h"

#include <functional>

namespace dorvika {
class TDM;
}

namespace dorvika::reports {

/// Rebuilds the question-frequency table (QZWFrekans) of one exam, subject and optional branch
/// from the results: one row per booklet letter and question 1 to n, n being the length of the
/// subject's booklet-A key; right, wrong, per-option and blank counts, and the number of result
/// rows in Toplam. A blank answer counts as wrong and as blank. All in one transaction: on an
/// error the previous table stays. @p progress gets (done, total) after each result row.
/// Leaves Query1 on the result rows. Throws core::Error.
void rebuildFrequency(TDM& dm, const MenuSelection& s, const std::function<void(int, int)>& progress = {});

} // namespace dorvika::reports
