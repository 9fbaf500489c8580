#pragma once

// The first column of the first row of a statement run on a programme's database, for tests.

#include "data/Database.h"
#include "data/Query.h"

namespace testsupport {

inline QVariant scalar(db::Database& database, const QString& sql, const db::Params& params = {})
{
    db::Query q(database);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return q.recordCount() ? q.valueAt(0, 0) : QVariant(QStringLiteral("<none>"));
}

} // namespace testsupport
