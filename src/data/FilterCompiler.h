#pragma once

#include "data/FieldDef.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace db {

/// A filter text compiled to an SQL condition with positional parameters ("?").
struct CompiledFilter
{
    QString sql;         // empty when the text was blank (no condition)
    QVariantList params; // bound in order
    QStringList fields;  // canonical names of the fields the filter reads
};

/// Compiles a filter as the windows write it:
///   expr := term { (AND|OR) term };  term := [NOT] '(' expr ')' | FIELD op LITERAL
///   op := '=' | '<>' | '<' | '>' | '<=' | '>=' | LIKE;  LITERAL := '...' ('' is a quote) | number
/// Keywords are case-insensitive and need no blank after a closing quote ("'x'And F like'%a%'").
/// Field names are checked against `fields` (ASCII case-insensitive) and only they reach the SQL;
/// every literal is a bound value. `=`/`<>` compare case-sensitively; LIKE becomes GLOB with
/// % and _ translated and *, ?, [ escaped. Throws core::Error on anything else.
CompiledFilter compileFilter(const QString& text, const std::vector<FieldDef>& fields);

/// Translates a LIKE pattern (% and _) to a GLOB pattern with GLOB's own wildcards escaped.
QString likeToGlob(const QString& pattern);

/// A value as a filter literal: in quotes, embedded quotes doubled ("O'Brien" -> "'O''Brien'").
QString quotedLiteral(const QString& value);

/// "A;B" -> {"A","B"} (blanks trimmed, empty parts dropped).
QStringList splitFieldList(const QString& fields);

} // namespace db
