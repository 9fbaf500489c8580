#pragma once

#include "telmarin/reports/ReportStatements.h"

#include <functional>

namespace telmarin {

/// Rebuilds `Frekans` from the book's results in one transaction: one row per question (all
/// booklets together) with the key letter and booklet of the first result that has the question,
/// right and wrong counts, a count per option A-E and the number of results. Every question of
/// each result's key is counted, cancelled ones included; a wrong answer stored in lower case is
/// still that option, a blank or "*" is wrong and in no option. `progress` gets (done, total).
/// Returns the number of results read; throws core::Error (nothing changed then).
int buildFrequency(db::Database& database, const ReportPickers& pickers,
                   const std::function<void(int, int)>& progress = {});

} // namespace telmarin
