/*
 * A Dataset that runs one SQL statement and holds the whole result in memory. open() adds ORDER BY
 * 1, 2, … to an unordered leading SELECT DISTINCT, binds the named parameters and copies every row
 * into m_rows. It then maps fields to columns: each persistent field is found by name, or, with no
 * persistent fields, one field is built per column, typed from its declared type or first non-null
 * value. currentValue and valueAt read through that map. close() drops the rows and any dynamic
 * fields; execSql runs a statement without keeping results and notes a database change.
 */
#include "data/Query.h"

#include "core/Error.h"
#include "data/Database.h"
#include "data/Sqlite.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace db {

using detail::Statement;

namespace {

// The order of tests matters: "SMALLINT" is checked before "INT", which it contains, so BIGINT
// becomes Integer and SMALLINT Smallint. Any declared type containing "DATE", such as DATETIME,
// becomes Date.
FType typeOfDecl(const QString& decl, const QVariant& sample)
{
    const QString d = decl.toUpper();
    if (!d.isEmpty()) {
        if (d.contains(u"CURRENCY"_s))
            return FType::Currency;
        if (d.contains(u"SMALLINT"_s))
            return FType::Smallint;
        if (d.contains(u"INT"_s))
            return FType::Integer;
        if (d.contains(u"DATE"_s))
            return FType::Date;
        if (d.contains(u"CHAR"_s) || d.contains(u"TEXT"_s) || d.contains(u"CLOB"_s))
            return FType::String;
        if (d.contains(u"BLOB"_s))
            return FType::Blob;
        if (d.contains(u"REAL"_s) || d.contains(u"FLOA"_s) || d.contains(u"DOUB"_s))
            return FType::Float;
    }
    // Columns with no recognised declared type, such as expressions, take the type of a sample
    // value; an all-NULL column becomes String.
    switch (sample.typeId()) {
    case QMetaType::LongLong:
        return FType::Integer;
    case QMetaType::Double:
        return FType::Float;
    case QMetaType::QByteArray:
        return FType::Blob;
    default:
        return FType::String;
    }
}

// SQLite promises no order for DISTINCT results; the pickers rely on one.
bool needsStableOrder(const QString& sql)
{
    // DISTINCT must open the statement. The second pattern searches the whole text, so ORDER BY,
    // LIMIT or UNION anywhere means no clause is added.
    static const QRegularExpression distinct(u"^\\s*select\\s+distinct\\b"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ordered(u"\\border\\s+by\\b|\\blimit\\b|\\bunion\\b"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return distinct.match(sql).hasMatch() && !ordered.match(sql).hasMatch();
}

QString trimmedStatement(const QString& sql)
{
    QString s = sql.trimmed();
    // Trailing semicolons are removed so an appended ORDER BY lands inside the statement: "select
    // 1;;" becomes "select 1".
    while (s.endsWith(u';'))
        s = s.chopped(1).trimmed();
    return s;
}

} // namespace

Query::Query(Database& database, const QString& name, QObject* parent) : Dataset(name, parent), m_db(database)
{
}

Query::~Query() = default;

void Query::setSql(const QString& text)
{
    m_sql = text.split(u'\n');
}

QString Query::sqlText() const
{
    return m_sql.join(u'\n');
}

void Query::setParam(const QString& name, const QVariant& value)
{
    QString key = name;
    // ":Id" and "id" name the same parameter; an existing key keeps its spelling and only its
    // value is replaced.
    if (key.startsWith(u':'))
        key.remove(0, 1);
    for (auto it = m_params.begin(); it != m_params.end(); ++it) {
        if (sameName(it.key(), key)) {
            it.value() = value;
            return;
        }
    }
    m_params.insert(key, value);
}

void Query::clearParams()
{
    m_params.clear();
}

void Query::setPersistentFields(const std::vector<FieldDef>& fields)
{
    m_persistent = fields;
    // Fields exist from now on, even while closed; open() only builds the column map for them.
    setFields(m_persistent);
}

QString Query::effectiveSql() const
{
    const QString base = trimmedStatement(sqlText());
    if (!needsStableOrder(base))
        return base;
    // Prepared only to count result columns; with 3 columns the text becomes "… ORDER BY 1, 2, 3".
    Statement probe(m_db.handle(), base);
    QStringList cols;
    for (int i = 1; i <= probe.columnCount(); ++i)
        cols << QString::number(i);
    return base + u" ORDER BY "_s + cols.join(u", "_s);
}

void Query::open()
{
    // An open query is not re-run; close() first to get fresh rows.
    if (m_open)
        return;
    if (!m_db.isOpen())
        throw core::Error(u"“"_s + name() + u"” açılamadı: veritabanı açık değil."_s);
    const QString sql = effectiveSql();
    Statement s(m_db.handle(), sql);
    detail::bindNamed(s, m_params);
    std::vector<std::vector<QVariant>> rows;
    const int cols = s.columnCount();
    // Every row is fetched before fields are mapped, because the dynamic branch samples values for
    // typing.
    while (s.step()) {
        std::vector<QVariant> row(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c)
            row[size_t(c)] = s.column(c);
        rows.push_back(std::move(row));
    }
    std::vector<int> map;
    if (!m_persistent.empty()) {
        for (const FieldDef& f : m_persistent) {
            int found = -1;
            // With repeated column names, the first match wins.
            for (int c = 0; c < cols && found < 0; ++c) {
                if (sameName(s.columnName(c), f.name))
                    found = c;
            }
            if (found < 0)
                throw core::Error(u"“"_s + name() + u"” sorgusunun sonucunda “"_s + f.name +
                                  u"” alanı yok."_s);
            map.push_back(found);
        }
    } else {
        std::vector<FieldDef> defs;
        for (int c = 0; c < cols; ++c) {
            QVariant sample;
            for (const auto& r : rows) {
                // The sample is the first valid value in the column, taken as its first non-NULL.
                if (r[size_t(c)].isValid()) {
                    sample = r[size_t(c)];
                    break;
                }
            }
            FieldDef d;
            d.name = s.columnName(c);
            d.type = typeOfDecl(s.declType(c), sample);
            // Dynamic fields are all visible, with no label and size 0.
            d.visible = true;
            defs.push_back(d);
            map.push_back(c);
        }
        setFields(defs);
    }
    // State changes only after every check has passed, so a throw above leaves the query closed.
    m_columnOfField = std::move(map);
    m_rows = std::move(rows);
    m_open = true;
    // The cursor goes to the first row, or to -1 when the result is empty.
    setPositionQuiet(m_rows.empty() ? -1 : 0, m_rows.empty(), true);
    emit stateChanged();
    emit reset();
    emit scrolled();
}

void Query::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_rows.clear();
    // Persistent fields and their column map survive close; the next open() rebuilds the map.
    if (m_persistent.empty()) {
        m_columnOfField.clear();
        // Dynamic fields live as long as the result they describe.
        clearFields();
    }
    setPositionQuiet(-1, true, true);
    emit stateChanged();
    emit reset();
}

int Query::execSql()
{
    if (!m_db.isOpen())
        throw core::Error(u"“"_s + name() + u"” çalıştırılamadı: veritabanı açık değil."_s);
    Statement s(m_db.handle(), trimmedStatement(sqlText()));
    detail::bindNamed(s, m_params);
    const int changed = s.run();
    // Reached only when run() returned, so a failing statement notes no change.
    m_db.noteChange();
    return changed;
}

QVariant Query::currentValue(int fieldIndex) const
{
    return valueAt(position(), fieldIndex);
}

QVariant Query::valueAt(int pos, int fieldIndex) const
{
    // Out-of-range positions or fields, or a closed query, give a null QVariant, which readers
    // treat as NULL.
    if (!m_open || pos < 0 || pos >= int(m_rows.size()) || fieldIndex < 0 ||
        fieldIndex >= int(m_columnOfField.size()))
        return {};
    return m_rows[size_t(pos)][size_t(m_columnOfField[size_t(fieldIndex)])];
}

} // namespace db
