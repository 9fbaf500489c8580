/*
 * Wraps one SQLite connection that holds a programme's tables. open() creates the folder and the
 * file if needed, keeps the schema version in a one-column table, creates missing tables from
 * their layouts, runs migrations above the stored version, then checks columns and builds indexes,
 * all inside one transaction. Writes through execSql and PreparedStatement feed a change counter,
 * which adds its own count to SQLite's total changes so callers can tell when data moved.
 * Transactions nest: the outermost begins an immediate transaction, inner ones use savepoints, and
 * any one not committed is rolled back when it is destroyed. The ASCII-only name folding used
 * across the data layer also lives here.
 */
#include "data/Database.h"

#include "core/Error.h"
#include "data/Sqlite.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace db {

using detail::quoteName;
using detail::Statement;

namespace {

const QString VersionTable = u"suite_schema"_s;

// AutoInc makes the column SQLite's rowid alias with AUTOINCREMENT. The return after the switch
// covers a value outside the enum.
QString columnType(FType t)
{
    switch (t) {
    case FType::String:
        return u"TEXT"_s;
    case FType::Integer:
        return u"INTEGER"_s;
    case FType::Smallint:
        return u"SMALLINT"_s;
    case FType::AutoInc:
        return u"INTEGER PRIMARY KEY AUTOINCREMENT"_s;
    case FType::Float:
        return u"REAL"_s;
    case FType::Currency:
        return u"CURRENCY REAL"_s;
    case FType::Date:
        return u"DATE"_s;
    case FType::Blob:
        return u"BLOB"_s;
    }
    return u"TEXT"_s;
}

// Name orders (students by name, books by title) follow the Turkish alphabet: Ç after C, İ after I.
int compareTurkish(void* collator, int lengthA, const void* a, int lengthB, const void* b)
{
    // With SQLITE_UTF16 the lengths arrive in bytes, so they are halved to get QChar counts.
    // fromRawData wraps the buffers without copying.
    const QString sa = QString::fromRawData(static_cast<const QChar*>(a), lengthA / 2);
    const QString sb = QString::fromRawData(static_cast<const QChar*>(b), lengthB / 2);
    return static_cast<QCollator*>(collator)->compare(sa, sb);
}

void registerTurkishCollation(sqlite3* handle)
{
    // SQLite owns the collator and deletes it through the destroy callback when the connection
    // closes. Being case-sensitive, "a" and "A" never compare equal.
    auto* collator = new QCollator(QLocale(QLocale::Turkish, QLocale::Turkey));
    collator->setCaseSensitivity(Qt::CaseSensitive);
    sqlite3_create_collation_v2(handle, "TURKISH", SQLITE_UTF16, collator, &compareTurkish,
                                [](void* p) { delete static_cast<QCollator*>(p); });
}

} // namespace

QString foldName(QStringView name)
{
    QString out;
    out.reserve(name.size());
    // Only A to Z are lowered, so "DTOgrenci" becomes "dtogrenci" while "İ" and "Ç" stay as they
    // are.
    for (QChar c : name)
        out.append(c.unicode() >= 'A' && c.unicode() <= 'Z' ? QChar(char16_t(c.unicode() + 32)) : c);
    return out;
}

bool sameName(QStringView a, QStringView b)
{
    // Names of different lengths never match; otherwise the rule is the same as foldName without
    // building strings.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x < 128 && x >= 'A' && x <= 'Z')
            x = char16_t(x + 32);
        if (y < 128 && y >= 'A' && y <= 'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

Database::Database() = default;

Database::~Database()
{
    close();
}

void Database::open(const QString& dataDir, const QString& fileName, const std::vector<TableDef>& tables,
                    const std::vector<Migration>& migrations)
{
    close();
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(dataDir))
        throw core::Error(u"Veri klasörü oluşturulamadı: "_s + QDir::toNativeSeparators(dataDir));
    const QString path = QDir(dataDir).filePath(fileName);
    sqlite3* handle = nullptr;
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // The file and its write-ahead log are created beside it: a folder that cannot be written
    // fails the open, and the folder is what the user must mend.
    const auto unwritableFolder = [&](const QString& detail) {
        return core::Error(u"“"_s + QDir::toNativeSeparators(dataDir) +
                           u"” veri klasörüne yazılamıyor; veritabanı açılamadı. Lütfen klasörün yazma iznini "
                           u"açınız. "_s +
                           detail);
    };
    // SQLite may return a handle even on failure, so its message is read before closing; closing a
    // null handle does nothing.
    if (rc != SQLITE_OK) {
        const QString engine = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString();
        sqlite3_close(handle);
        const QString text = detail::engineErrorText(rc, path, u"açılırken"_s, engine);
        if (!QFileInfo(dataDir).isWritable())
            throw unwritableFolder(text);
        throw core::Error(text);
    }
    // SQLite falls back to reading a file it may not write, and then every save would fail.
    if (sqlite3_db_readonly(handle, "main") == 1) {
        sqlite3_close(handle);
        throw core::Error(u"“"_s + QDir::toNativeSeparators(path) +
                          u"” veritabanı dosyasına yazılamıyor (salt okunur). Lütfen dosyanın ve bulunduğu "
                          u"klasörün yazma iznini açınız."_s);
    }
    m_handle = handle;
    m_filePath = path;
    m_tables = tables;
    // Errors before the first schema read mean the file could not be read at all, and they are
    // reworded below. Errors after it are passed on unchanged.
    bool schemaRead = false;
    try {
        sqlite3_busy_timeout(m_handle, m_busyTimeoutMs);
        registerTurkishCollation(m_handle);
        // Extended codes are turned off, so callers see only the primary result codes.
        sqlite3_extended_result_codes(m_handle, 0);
        // Reading the schema is the first real access: a file that is no database fails here.
        bool fresh = true;
        {
            Statement s(m_handle, u"SELECT count(*) FROM sqlite_master"_s);
            s.step();
            // An empty sqlite_master marks a new file, and runMigrations then stamps the version
            // instead of running the migrations.
            fresh = s.columnInt(0) == 0;
        }
        schemaRead = true;
        // The journal mode cannot change inside a transaction, so it is set before the transaction
        // begins.
        execSql(u"PRAGMA journal_mode=WAL"_s);
        execSql(u"PRAGMA synchronous=NORMAL"_s);

        // If anything below throws, unwinding destroys tx, which rolls back the version table, new
        // tables and migrations before close() runs in the handler.
        Transaction tx(*this);
        execSql(u"CREATE TABLE IF NOT EXISTS "_s + VersionTable + u" (version INTEGER NOT NULL)"_s);
        {
            Statement s(m_handle, u"SELECT count(*) FROM "_s + VersionTable);
            s.step();
            // The single version row is created once with version 0, so schemaVersion reads 0 on
            // an old file that had none.
            if (s.columnInt(0) == 0)
                execSql(u"INSERT INTO "_s + VersionTable + u" (version) VALUES (0)"_s);
        }
        for (const TableDef& def : m_tables) {
            // Existing tables are not altered here; that is left to migrations.
            if (!hasTable(def.name))
                createTable(def);
        }
        // Migrations run after tables are created, so a table made just now is already in its
        // newest layout.
        runMigrations(migrations, fresh);
        // A damaged table must not keep the others closed: its failure is reported when it is opened.
        for (const TableDef& def : m_tables) {
            try {
                // A table that fails its check stays out of m_preparedTables, so a later
                // prepareTable call checks it again.
                prepareTable(def);
            } catch (const core::Error&) {
            }
        }
        tx.commit();
    } catch (const core::Error& e) {
        close();
        if (schemaRead)
            throw;
        if (!QFileInfo(dataDir).isWritable())
            throw unwritableFolder(e.message());
        throw core::Error(u"Veritabanı dosyası okunamadı. "_s + e.message());
    }
}

void Database::close()
{
    if (m_handle) {
        // sqlite3_close_v2 defers the real close while statements are still unfinalized.
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
    }
    // Resetting the depth and prepared set makes the next open begin a new transaction and recheck
    // every table.
    m_transactionDepth = 0;
    m_preparedTables.clear();
}

bool Database::isOpen() const
{
    return m_handle != nullptr;
}

QString Database::filePath() const
{
    return m_filePath;
}

bool Database::hasTable(const QString& name) const
{
    if (!m_handle)
        return false;
    // NOCASE folds ASCII letters only, matching the rule sameName uses.
    Statement s(m_handle, u"SELECT 1 FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"_s);
    s.bind(1, name);
    return s.step();
}

const TableDef* Database::tableDef(const QString& name) const
{
    for (const TableDef& t : m_tables) {
        if (sameName(t.name, name))
            return &t;
    }
    return nullptr;
}

QString Database::sqlIndexName(const QString& table, const QString& index) const
{
    // Example: table "ogrenci", index "idxno" becomes "Ogrenci__IDXNO" in the layout's spelling.
    // An index the layout lacks gives the empty text; a table without a layout joins the names as
    // given.
    const TableDef* def = tableDef(table);
    const QString tname = def ? def->name : table;
    if (def) {
        const auto it = std::find_if(def->indexes.begin(), def->indexes.end(),
                                     [&](const IndexDef& i) { return sameName(i.name, index); });
        if (it == def->indexes.end())
            return {};
        return tname + u"__"_s + it->name;
    }
    return tname + u"__"_s + index;
}

int Database::schemaVersion() const
{
    // A closed database reports 0.
    if (!m_handle)
        return 0;
    Statement s(m_handle, u"SELECT max(version) FROM "_s + VersionTable);
    return s.step() ? int(s.columnInt(0)) : 0;
}

int Database::execSql(const QString& sql, const Params& params)
{
    Statement s(m_handle, sql);
    detail::bindNamed(s, params);
    const int changed = s.run();
    // noteChange adds to the counter beside SQLite's own total of changed rows.
    if (changed > 0)
        noteChange();
    return changed;
}

PreparedStatement::PreparedStatement(Database& database, const QString& sql)
    : m_database(database), m_statement(std::make_unique<Statement>(database.handle(), sql))
{
}

PreparedStatement::~PreparedStatement() = default;

int PreparedStatement::exec(const Params& params)
{
    // Reset before binding lets the same compiled statement run again with new values.
    m_statement->reset();
    detail::bindNamed(*m_statement, params);
    const int changed = m_statement->run();
    if (changed > 0)
        m_database.noteChange();
    return changed;
}

qint64 Database::lastInsertRowId() const
{
    return m_handle ? sqlite3_last_insert_rowid(m_handle) : 0;
}

sqlite3* Database::handle() const
{
    return m_handle;
}

void Database::setBusyTimeout(int ms)
{
    m_busyTimeoutMs = ms;
    if (m_handle)
        sqlite3_busy_timeout(m_handle, ms);
}

quint64 Database::changeCounter() const
{
    // The counter only grows while one connection stays open; callers compare two readings.
    return m_handle ? quint64(sqlite3_total_changes64(m_handle)) + m_changes : m_changes;
}

void Database::noteChange()
{
    ++m_changes;
}

void Database::createTable(const TableDef& def)
{
    QStringList cols;
    for (const FieldDef& f : def.fields)
        cols << quoteName(f.name) + u' ' + columnType(f.type);
    // Columns are created in layout order.
    execSql(u"CREATE TABLE "_s + quoteName(def.name) + u" ("_s + cols.join(u", "_s) + u')');
    if (def.presetRows.empty())
        return;
    QStringList names, marks;
    for (const FieldDef& f : def.fields) {
        names << quoteName(f.name);
        marks << u"?"_s;
    }
    Statement ins(m_handle, u"INSERT INTO "_s + quoteName(def.name) + u" ("_s + names.join(u", "_s) +
                                u") VALUES ("_s + marks.join(u", "_s) + u')');
    for (const auto& row : def.presetRows) {
        ins.reset();
        // A short preset row leaves its trailing columns NULL; values beyond the field count are
        // ignored.
        for (int i = 0; i < int(def.fields.size()); ++i)
            ins.bind(i + 1, i < int(row.size()) ? row[size_t(i)] : QVariant());
        ins.run();
    }
}

void Database::prepareTable(const TableDef& def)
{
    // Each table is prepared at most once per open, keyed by its folded name.
    if (m_preparedTables.contains(foldName(def.name)))
        return;
    checkColumns(def);
    for (const IndexDef& idx : def.indexes) {
        QStringList cols;
        for (const QString& f : idx.fields)
            cols << quoteName(f);
        // IF NOT EXISTS lets this run on every open without failing on indexes made before.
        execSql(u"CREATE "_s + (idx.unique ? u"UNIQUE "_s : QString()) + u"INDEX IF NOT EXISTS "_s +
                quoteName(sqlIndexName(def.name, idx.name)) + u" ON "_s + quoteName(def.name) + u" ("_s +
                cols.join(u", "_s) + u')');
    }
    m_preparedTables.insert(foldName(def.name));
}

void Database::checkColumns(const TableDef& def)
{
    Statement s(m_handle, u"PRAGMA table_info("_s + quoteName(def.name) + u')');
    QStringList actual;
    while (s.step())
        actual << s.column(1).toString();
    QStringList missing, extra;
    for (const FieldDef& f : def.fields) {
        // Columns are matched by name only, ignoring ASCII case; order and declared type are not
        // checked.
        if (std::none_of(actual.begin(), actual.end(), [&](const QString& a) { return sameName(a, f.name); }))
            missing << f.name;
    }
    for (const QString& a : actual) {
        if (std::none_of(def.fields.begin(), def.fields.end(),
                         [&](const FieldDef& f) { return sameName(a, f.name); }))
            extra << a;
    }
    if (missing.isEmpty() && extra.isEmpty())
        return;
    QString text = u"“"_s + def.name + u"” tablosunun alanları programın beklediği alanlarla uyuşmuyor."_s;
    if (!missing.isEmpty())
        text += u" Eksik alanlar: "_s + missing.join(u", "_s) + u'.';
    if (!extra.isEmpty())
        text += u" Fazla alanlar: "_s + extra.join(u", "_s) + u'.';
    throw core::Error(text);
}

void Database::runMigrations(const std::vector<Migration>& migrations, bool fresh)
{
    std::vector<const Migration*> ordered;
    for (const Migration& m : migrations)
        ordered.push_back(&m);
    // Migrations are sorted by version, so the order they were given in does not matter.
    std::sort(ordered.begin(), ordered.end(),
              [](const Migration* a, const Migration* b) { return a->version < b->version; });
    const int latest = ordered.empty() ? 0 : ordered.back()->version;
    const int current = schemaVersion();
    if (fresh) {
        // A new file is created in the newest layout already.
        if (latest > current)
            execSql(u"UPDATE "_s + VersionTable + u" SET version = :v"_s, {{u"v"_s, latest}});
        return;
    }
    // Example: stored version 2 and migrations 1, 3 and 4 run 3 then 4 and leave version 4. A
    // failure rolls back the whole open, including versions already stamped.
    for (const Migration* m : ordered) {
        if (m->version <= current)
            continue;
        try {
            if (m->apply)
                m->apply(*this);
        } catch (const core::Error& e) {
            throw core::Error(u"Veritabanı güncellemesi "_s + QString::number(m->version) + u" (" +
                              m->description + u") yapılamadı: "_s + e.message());
        }
        // The version is stamped after each migration, once its step has succeeded.
        execSql(u"UPDATE "_s + VersionTable + u" SET version = :v"_s, {{u"v"_s, m->version}});
    }
}

// ---- transactions ----------------------------------------------------------------------------

Database::Transaction::Transaction(Database& db) : m_db(&db)
{
    // Only the outermost transaction takes the write lock; nested ones mark a savepoint within it.
    if (m_db->m_transactionDepth == 0) {
        m_db->execSql(u"BEGIN IMMEDIATE"_s);
    } else {
        m_savepoint = u"sp"_s + QString::number(++m_db->m_savepointSerial);
        m_db->execSql(u"SAVEPOINT "_s + m_savepoint);
    }
    ++m_db->m_transactionDepth;
}

Database::Transaction::Transaction(Transaction&& other) noexcept
    : m_db(other.m_db), m_savepoint(std::move(other.m_savepoint)), m_done(other.m_done)
{
    // The source is marked done so that only the moved-to object rolls back.
    other.m_done = true;
}

Database::Transaction::~Transaction()
{
    if (m_done || !m_db->m_handle)
        return;
    --m_db->m_transactionDepth;
    // After rolling back to a savepoint it is also released, which removes it from SQLite's
    // savepoint stack.
    const QByteArray sql = m_savepoint.isEmpty()
                               ? QByteArray("ROLLBACK")
                               : (u"ROLLBACK TO "_s + m_savepoint + u"; RELEASE "_s + m_savepoint).toUtf8();
    sqlite3_exec(m_db->m_handle, sql.constData(), nullptr, nullptr, nullptr);
    // A rollback counts as a change so that readers of the counter look at the data again.
    m_db->noteChange();
}

void Database::Transaction::commit()
{
    if (m_done)
        return;
    // If COMMIT or RELEASE throws, m_done stays false and the destructor rolls back.
    if (m_savepoint.isEmpty())
        m_db->execSql(u"COMMIT"_s);
    else
        m_db->execSql(u"RELEASE "_s + m_savepoint);
    m_done = true;
    --m_db->m_transactionDepth;
}

Database::Transaction Database::transaction()
{
    return Transaction(*this);
}

} // namespace db
