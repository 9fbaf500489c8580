#include "telmarin/catalogue/server/CatalogueServerReader.h"

#include "core/Error.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

/// One QMYSQL connection that belongs to the thread that made it; removed when it goes.
class ScopedConnection final
{
public:
    explicit ScopedConnection(const RemoteConnection& c)
    {
        static std::atomic<int> serial{0};
        m_name = u"katalog-"_s + QString::number(++serial);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QMYSQL"_s, m_name);
            if (!db.isValid())
                throw core::Error(u"MySQL sürücüsü bulunamadı (libqt6sql6-mysql kurulu değil)."_s);
            db.setHostName(c.settings.CatalogueServer);
            db.setPort(c.settings.CataloguePort);
            db.setDatabaseName(c.settings.CatalogueDatabase);
            db.setUserName(c.settings.CatalogueUser);
            db.setPassword(c.password);
            db.setConnectOptions(u"MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2"_s
                                     .arg(c.connectTimeoutSeconds)
                                     .arg(c.readTimeoutSeconds));
            if (!db.open()) {
                // The driver's text names the account and the host: only its number is shown.
                const QString code = db.lastError().nativeErrorCode();
                throw core::Error(u"Katalog sunucusuna bağlanılamadı"_s +
                                  (code.isEmpty() ? QString() : u" (hata "_s + code + u')') +
                                  u".\rLütfen İnternet bağlantınızı ve katalog ayarlarını kontrol ediniz."_s);
            }
        }
    }
    ~ScopedConnection() { QSqlDatabase::removeDatabase(m_name); }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

core::Error readError(const TableCopy& table, const QString& detail)
{
    return core::Error(u"Katalog sunucusundan "_s + table.remoteTable + u" tablosu okunamadı"_s + detail + u'.');
}

/// The client's numbers for a connection that went away under a query (also when the server
/// stopped answering for longer than the read time-out).
bool connectionLost(const QString& code)
{
    return code == u"2006"_s || code == u"2013"_s || code == u"2055"_s || code == u"1927"_s;
}

/// The error of a failed query: a lost connection says whether the server went silent for the
/// whole time-out or the connection was cut. Nothing local has changed yet when it is raised.
core::Error queryError(const RemoteConnection& c, const TableCopy& table, const QSqlError& error, qint64 silentMs)
{
    const QString code = error.nativeErrorCode();
    if (!connectionLost(code))
        return readError(table, code.isEmpty() ? QString() : u" (hata "_s + code + u')');
    const QString what = silentMs >= qint64(c.readTimeoutSeconds) * 1000
                             ? u"Katalog sunucusu "_s + QString::number(c.readTimeoutSeconds) +
                                   u" saniye içinde yanıt vermedi"_s
                             : u"Katalog sunucusu ile bağlantı koptu"_s;
    return core::Error(what + u" ("_s + table.remoteTable + u" tablosu okunurken, hata "_s + code +
                       u").\rYerel katalogda hiçbir değişiklik yapılmadı; lütfen İnternet bağlantınızı kontrol "_s
                       u"edip yeniden deneyiniz."_s);
}

RemoteTable readTable(const RemoteConnection& c, const QSqlDatabase& db, const TableCopy& table)
{
    RemoteTable result;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // DECIMAL arrives as the server's text ("12.50"), never through a double.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // How long the server has said nothing, to tell a silent server from a cut connection.
    QElapsedTimer silent;
    silent.start();
    // The table name is one of our own constants, never outside input.
    if (!query.exec(u"SELECT * FROM `"_s + table.remoteTable + u'`'))
        throw queryError(c, table, query.lastError(), silent.elapsed());
    const QSqlRecord record = query.record();
    std::vector<int> indexes;
    for (const ColumnCopy& column : table.columns) {
        const int index = record.indexOf(column.remote);
        if (index < 0)
            throw readError(table, u": "_s + column.remote + u" sütunu yok"_s);
        indexes.push_back(index);
    }
    if (query.size() > 0)
        result.rows.reserve(size_t(query.size()));
    silent.restart();
    while (query.next()) {
        std::vector<QVariant> row;
        row.reserve(indexes.size());
        for (int index : indexes)
            row.push_back(query.isNull(index) ? QVariant() : QVariant(query.value(index).toString()));
        result.rows.push_back(std::move(row));
        silent.restart();
    }
    if (query.lastError().isValid())
        throw queryError(c, table, query.lastError(), silent.elapsed());
    return result;
}

RemoteCatalogue readOverSql(const RemoteConnection& connection)
{
    ScopedConnection scoped(connection);
    const QSqlDatabase db = scoped.database();
    RemoteCatalogue catalogue;
    for (const TableCopy& table : lookupTableCopies())
        catalogue.lookupTables.push_back(readTable(connection, db, table));
    catalogue.books = readTable(connection, db, bookTableCopy());
    return catalogue;
}

int countOverSql(const RemoteConnection& connection)
{
    ScopedConnection scoped(connection);
    QSqlQuery query(scoped.database());
    if (!query.exec(u"SELECT COUNT(*) FROM `"_s + bookTableCopy().remoteTable + u'`') || !query.next())
        throw readError(bookTableCopy(), {});
    return query.value(0).toInt();
}

} // namespace

RemoteCatalogueReader catalogueServerReader()
{
    return {&readOverSql, &countOverSql};
}

} // namespace telmarin
