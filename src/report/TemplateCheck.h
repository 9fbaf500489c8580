#pragma once

#include "report/Model.h"

#include <QMap>
#include <QStringList>

namespace report {

/// The fields of each dataset a report can use, by the dataset's user name ("Sorgu").
using DatasetFields = QMap<QString, QStringList>;

/// What in a template would fail or print empty: expressions that do not parse, fields of
/// datasets that are not there, and bare names that are neither a field, a variable, a script
/// name nor a system value. One Turkish line per problem, naming the object. Without @p fields
/// only the expressions themselves are checked.
QStringList checkTemplate(const Report& report, const DatasetFields& fields);

} // namespace report
