#include "data/Sqlite.h"

#include "core/Error.h"

#include <QDate>
#include <QDateTime>
#include <QVariantMap>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace db::detail {

void throwEngine(sqlite3* handle, const QString& context)
{
    const QString engine = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : u"bağlantı yok"_s;
    throw core::Error(context + u": "_s + engine);
}

QVariant toBindable(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::Bool:
        return qint64(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QByteArray:
        return value;
    default:
        return value.toString();
    }
}

Statement::Statement(sqlite3* handle, const QString& sql) : m_handle(handle), m_sql(sql)
{
    if (!handle)
        throw core::Error(u"Veritabanı açık değil."_s);
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
        throwEngine(handle, u"SQL hatası"_s);
    if (!m_stmt)
        throw core::Error(u"SQL hatası: boş komut."_s);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant& raw)
{
    const QVariant value = toBindable(raw);
    int rc = SQLITE_OK;
    if (!value.isValid()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (value.typeId() == QMetaType::LongLong) {
        rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
    } else if (value.typeId() == QMetaType::Double) {
        rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
    } else if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                 SQLITE_TRANSIENT);
    } else {
        const QByteArray utf8 = value.toString().toUtf8();
        rc = sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK)
        throwEngine(m_handle, u"Parametre bağlanamadı"_s);
}

void Statement::bindAll(const QVariantList& values, int firstIndex)
{
    for (int i = 0; i < values.size(); ++i)
        bind(firstIndex + i, values.at(i));
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

QString Statement::parameterName(int index) const
{
    const char* n = sqlite3_bind_parameter_name(m_stmt, index);
    if (!n)
        return {};
    QString name = QString::fromUtf8(n);
    if (!name.isEmpty() && (name.front() == u':' || name.front() == u'@' || name.front() == u'$'))
        name.remove(0, 1);
    return name;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString context = u"Veritabanı hatası"_s;
    sqlite3_reset(m_stmt);
    throwEngine(m_handle, context);
}

int Statement::run()
{
    // sqlite3_changes() keeps the count of the last DML statement; report 0 for anything else.
    const sqlite3_int64 before = sqlite3_total_changes64(m_handle);
    while (step()) {
    }
    return sqlite3_total_changes64(m_handle) == before ? 0 : sqlite3_changes(m_handle);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int col) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, col));
}

QString Statement::declType(int col) const
{
    const char* t = sqlite3_column_decltype(m_stmt, col);
    return t ? QString::fromUtf8(t) : QString();
}

QVariant Statement::column(int col) const
{
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_stmt, col));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, col);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, col));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, col));
        return QByteArray(data, sqlite3_column_bytes(m_stmt, col));
    }
    default:
        return {};
    }
}

qint64 Statement::columnInt(int col) const
{
    return sqlite3_column_int64(m_stmt, col);
}

void bindNamed(Statement& statement, const QVariantMap& params)
{
    for (int i = 1; i <= statement.parameterCount(); ++i) {
        const QString name = statement.parameterName(i);
        bool found = false;
        for (auto p = params.begin(); p != params.end(); ++p) {
            if (p.key().compare(name, Qt::CaseInsensitive) == 0) {
                statement.bind(i, p.value());
                found = true;
                break;
            }
        }
        if (!found)
            throw core::Error(u"“:"_s + name + u"” parametresine değer verilmedi."_s);
    }
}

QString quoteName(const QString& name)
{
    QString q = name;
    q.replace(u'"', u"\"\""_s);
    return u'"' + q + u'"';
}

} // namespace db::detail
