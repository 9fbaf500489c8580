#pragma once

#include <QStringList>
#include <QVariantMap>

namespace db {

class Query;

/// A statement as lines with its bound values, as the report menus build them.
struct QueryPlan
{
    QStringList lines;
    QVariantMap params;
};

/// Closes the query, puts the plan's lines and values in and opens it. Throws core::Error.
void openPlan(Query& query, const QueryPlan& plan);

} // namespace db
