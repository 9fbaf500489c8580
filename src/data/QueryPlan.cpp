/*
 * Loads a plan into a query: close it, replace its SQL lines and parameters, then reopen it.
 */
#include "data/QueryPlan.h"

#include "data/Query.h"

namespace db {

void openPlan(Query& query, const QueryPlan& plan)
{
    query.close();
    query.sql() = plan.lines;
    query.clearParams();
    for (auto it = plan.params.cbegin(); it != plan.params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
}

} // namespace db
