/*
 * Wraps the SQLite C API for the data layer. Engine failures become core::Error with a Turkish
 * message built from the failing action, the file and the cause. Values are converted to SQLite
 * storage classes before binding. Statement owns one prepared statement: it binds by position or
 * by name, steps through rows and reads columns back as QVariant. The destructor finalizes the
 * statement, and step/run throw through throwWithText, so every engine failure reaches the caller
 * as an exception.
 */
#include "data/Sqlite.h"

#include "core/Error.h"

#include <QDate>
#include <QDir>
#include <QDateTime>
#include <QVariantMap>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace db::detail {

namespace {

QString reasonText(int code)
{
    // Extended result codes keep the primary code in their low 8 bits, so masking makes them fall
    // into the same cases as their primary code.
    switch (code & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return u"veritabanı dosyası bozuk"_s;
    case SQLITE_FULL:
        return u"diskte yer kalmadı"_s;
    case SQLITE_CANTOPEN:
        return u"veritabanı dosyası açılamıyor"_s;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return u"veritabanı başka bir program tarafından kullanımda; lütfen biraz sonra yeniden deneyiniz"_s;
    case SQLITE_READONLY:
        return u"veritabanı dosyasına yazılamıyor (salt okunur)"_s;
    case SQLITE_IOERR:
        return u"disk okunurken ya da yazılırken hata oluştu"_s;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return u"erişim izni yok"_s;
    case SQLITE_CONSTRAINT:
        return u"kayıt bir kısıtlamaya uymuyor"_s;
    case SQLITE_TOOBIG:
        return u"değer çok büyük"_s;
    case SQLITE_NOMEM:
        return u"bellek yetmedi"_s;
    case SQLITE_INTERRUPT:
        return u"işlem durduruldu"_s;
    default:
        return u"komut yürütülemedi"_s;
    }
}

} // namespace

QString actionOf(const QString& sql)
{
    // The verb is the text up to the first space, uppercased, so "select x" reads as SELECT. A
    // verb followed by a line break instead of a space matches nothing and gets the general
    // wording.
    const QString verb = sql.trimmed().section(u' ', 0, 0).toUpper();
    if (verb == u"SELECT"_s || verb == u"WITH"_s || verb == u"PRAGMA"_s || verb == u"VALUES"_s)
        return u"okunurken"_s;
    if (verb == u"INSERT"_s || verb == u"REPLACE"_s)
        return u"kayıt eklenirken"_s;
    if (verb == u"UPDATE"_s)
        return u"kayıt güncellenirken"_s;
    if (verb == u"DELETE"_s)
        return u"kayıt silinirken"_s;
    if (verb == u"BEGIN"_s || verb == u"COMMIT"_s || verb == u"END"_s || verb == u"SAVEPOINT"_s ||
        verb == u"RELEASE"_s || verb == u"ROLLBACK"_s)
        return u"değişiklikler kaydedilirken"_s;
    if (verb == u"CREATE"_s || verb == u"ALTER"_s || verb == u"DROP"_s)
        return u"tablolar hazırlanırken"_s;
    return u"işlem yapılırken"_s;
}

QString engineErrorText(int code, const QString& filePath, const QString& action, const QString& engineText)
{
    // An empty path is shown as the generic word for the database. Any other path is shown with
    // native separators.
    const QString file = filePath.isEmpty() ? u"veritabanı"_s : QDir::toNativeSeparators(filePath);
    return u"“"_s + file + u"” "_s + action + u" hata oluştu: "_s + reasonText(code) + u". (Ayrıntı: "_s +
           engineText + u')';
}

bool isBusy(int code)
{
    // Masked like reasonText, so extended busy and locked codes count too.
    return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED;
}

namespace {

[[noreturn]] void throwWithText(sqlite3* handle, int code, const QString& action, const QString& engineText)
{
    // The main schema's file names the database in the message; a null result gives an empty path.
    const char* file = sqlite3_db_filename(handle, "main");
    throw core::Error(engineErrorText(code, file ? QString::fromUtf8(file) : QString(), action, engineText));
}

} // namespace

void throwEngine(sqlite3* handle, int code, const QString& action)
{
    // A null handle means there is no connection, so there is no engine message to read.
    if (!handle)
        throw core::Error(u"Veritabanı açık değil."_s);
    throwWithText(handle, code, action, QString::fromUtf8(sqlite3_errmsg(handle)));
}

QVariant toBindable(const QVariant& value)
{
    // Invalid and null values both bind as SQL NULL.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        // Dates and date-times become ISO 8601 text, which sorts as a string in the same order as
        // in time.
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::Bool:
        // Booleans become the integers 1 and 0.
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
        // Every integer width is widened to qint64, the one integer type bind() recognises.
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QByteArray:
        // Byte arrays are returned unchanged and bind as blobs.
        return value;
    default:
        // Any other type binds as its string conversion.
        return value.toString();
    }
}

// The handle is kept but not owned; only m_stmt is finalized by the destructor.
Statement::Statement(sqlite3* handle, const QString& sql) : m_handle(handle), m_sql(sql)
{
    if (!handle)
        throw core::Error(u"Veritabanı açık değil."_s);
    const QByteArray utf8 = sql.toUtf8();
    // Passing the byte length avoids a terminator scan. The tail pointer is null, so any text
    // after the first statement is ignored.
    const int rc = sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        throwEngine(handle, rc, actionOf(sql));
    // SQLite reports OK with a null statement for text holding no statement (empty or only
    // comments), so that case is rejected here.
    if (!m_stmt)
        throw core::Error(u"SQL hatası: boş komut."_s);
}

Statement::~Statement()
{
    // sqlite3_finalize accepts a null statement, so a partly built Statement needs no special
    // case.
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant& raw)
{
    // Converting first reduces the cases below to null, integer, double, blob and text.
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
        // SQLITE_TRANSIENT makes SQLite copy the bytes. That copy is needed because `bytes` and
        // `utf8` are locals that are destroyed when their branch ends.
        rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                 SQLITE_TRANSIENT);
    } else {
        const QByteArray utf8 = value.toString().toUtf8();
        rc = sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK)
        throwEngine(m_handle, rc, actionOf(m_sql));
}

void Statement::bindAll(const QVariantList& values, int firstIndex)
{
    // Indexes start at firstIndex: a list of three with firstIndex 1 binds parameters 1, 2 and 3.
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
    // SQLite keeps the prefix in the name. Stripping it lets ":Ad", "@Ad" and "$Ad" all match the
    // key Ad in bindNamed.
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
    // The message is taken before the reset, which may replace it.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
    // The reset leaves the statement usable for later steps or rebinding. throwWithText never
    // returns, so no return is needed after it.
    sqlite3_reset(m_stmt);
    throwWithText(m_handle, rc, actionOf(m_sql), message);
}

int Statement::run()
{
    // sqlite3_changes() keeps the count of the last DML statement; report 0 for anything else.
    const sqlite3_int64 before = sqlite3_total_changes64(m_handle);
    while (step()) {
    }
    // The connection-wide total before and after the run shows whether this statement changed
    // anything. For example, a SELECT run just after a 5-row UPDATE leaves the total unchanged and
    // returns 0 rather than 5.
    return sqlite3_total_changes64(m_handle) == before ? 0 : sqlite3_changes(m_handle);
}

void Statement::reset()
{
    // The reset ends the statement's read. Clearing the bindings sets every parameter back to
    // NULL, so values from a previous use never carry into the next.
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
    // A result column with no declared type, such as an expression, gives an empty string.
    const char* t = sqlite3_column_decltype(m_stmt, col);
    return t ? QString::fromUtf8(t) : QString();
}

QVariant Statement::column(int col) const
{
    // The value is read by its storage class in this row, so one column can yield different
    // QVariant types on different rows.
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_stmt, col));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, col);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        // The length comes from sqlite3_column_bytes, called after the text pointer, so the exact
        // byte count is used, including any embedded NULs.
        return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, col));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, col));
        return QByteArray(data, sqlite3_column_bytes(m_stmt, col));
    }
    default:
        // NULL gives an invalid QVariant.
        return {};
    }
}

qint64 Statement::columnInt(int col) const
{
    return sqlite3_column_int64(m_stmt, col);
}

void bindNamed(Statement& statement, const QVariantMap& params)
{
    // Parameters are 1-based. Each one must find a key, or binding stops with an error naming it.
    // A positional '?' has an empty name and matches only an empty key.
    for (int i = 1; i <= statement.parameterCount(); ++i) {
        const QString name = statement.parameterName(i);
        bool found = false;
        for (auto p = params.begin(); p != params.end(); ++p) {
            // The linear scan allows case-insensitive matching. Keys that differ only in case bind
            // whichever comes first in the map's order.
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
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    q.replace(u'"', u"\"\""_s);
    return u'"' + q + u'"';
}

} // namespace db::detail
