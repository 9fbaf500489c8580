// The filter compiler: whatever it accepts prepares in SQLite and binds exactly the values it names.
#include "FuzzSupport.h"

#include "core/Error.h"
#include "data/FieldDef.h"
#include "data/FilterCompiler.h"

#include <sqlite3.h>

namespace {

// Five columns of the kinds the compiler is fed here: two strings with lengths, an integer, a
// float and a date; their names match the columns of table T created below.
std::vector<db::FieldDef> fields()
{
    return {db::stringField(QStringLiteral("Ad"), 20), db::stringField(QStringLiteral("Sinif"), 10),
            db::typedField(QStringLiteral("No"), db::FType::Integer),
            db::typedField(QStringLiteral("Puan"), db::FType::Float),
            db::typedField(QStringLiteral("Tarih"), db::FType::Date)};
}

sqlite3* database()
{
    // One in-memory database holding one row, shared by every input; if it cannot be created or
    // filled the run aborts, since no input could then be checked.
    static sqlite3* handle = [] {
        sqlite3* h = nullptr;
        if (sqlite3_open(":memory:", &h) != SQLITE_OK ||
            sqlite3_exec(h, "CREATE TABLE T (Ad TEXT, Sinif TEXT, No INTEGER, Puan REAL, Tarih DATE);"
                            "INSERT INTO T VALUES ('a', '8', 1, 2.5, '2024-01-02')",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        return h;
    }();
    return handle;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<db::FieldDef> defs = fields();
    db::CompiledFilter compiled;
    try {
        // Input the compiler rejects with core::Error is no finding; only accepted filters are
        // checked.
        compiled = db::compileFilter(QString::fromUtf8(fuzz::bytes(data, size)), defs);
    } catch (const core::Error&) {
        return 0;
    }
    // An empty SQL text would leave a bare WHERE behind, so such a result is not run.
    if (compiled.sql.isEmpty())
        return 0;
    const QByteArray sql = "SELECT count(*) FROM T WHERE " + compiled.sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database(), sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sql.constData(), sqlite3_errmsg(database()));
        fuzz::broken("a compiled filter does not prepare");
    }
    // Every placeholder in the SQL needs exactly one named value, so a count that differs in
    // either direction is a failure.
    if (sqlite3_bind_parameter_count(statement) != int(compiled.params.size()))
        fuzz::broken("a compiled filter binds another number of values than it names");
    for (int i = 0; i < int(compiled.params.size()); ++i) {
        const QByteArray value = compiled.params.at(i).toString().toUtf8();
        // Values are bound as text, numbered from 1; SQLITE_TRANSIENT makes SQLite copy the bytes,
        // because value is destroyed at the end of each pass.
        sqlite3_bind_text(statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    // count(*) returns one row whatever the filter matches, so anything but SQLITE_ROW is an error
    // raised while running.
    if (rc != SQLITE_ROW)
        fuzz::broken("a compiled filter does not run");
    return 0;
}
