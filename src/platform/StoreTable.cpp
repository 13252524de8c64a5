#include "platform/StoreTable.h"

#include <sqlite3.h>

#include <utility>

#include "platform/PreferenceSql.h"

namespace platform {

namespace {

using prefs_sql::ColumnText;
using prefs_sql::Describe;

// Names go into the SQL text itself, so only plain identifiers are let through.
bool IsIdentifier(std::string_view name) {
    // A leading digit is refused because SQL would not read the name as an identifier: "2nd" fails
    // here, "_2nd" passes.
    if (name.empty() || (name.front() >= '0' && name.front() <= '9')) {
        return false;
    }
    for (const char c : name) {
        // Spelled-out ranges don't depend on the locale, and the bytes of a non-ASCII UTF-8 letter
        // fall outside all of them.
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// The declared type gives the column its affinity, which decides how SQLite converts a value as it
// is stored. The return after the switch covers a value outside the enum.
const char* TypeName(StoreTable::ColumnType type) {
    switch (type) {
        case StoreTable::ColumnType::Text:
            return "TEXT";
        case StoreTable::ColumnType::Integer:
            return "INTEGER";
        case StoreTable::ColumnType::Real:
            return "REAL";
    }
    return "TEXT";
}

std::string TriggerName(std::string_view table) {
    return std::string(table) + "_keep_last";
}

// Ids only grow, so the oldest rows are the ones that go. Written as SQLite keeps it in its
// schema, so that the trigger found there can be told apart from the one wanted now.
std::string TriggerSql(std::string_view table, std::size_t keepLast) {
    const std::string name(table);
    return "CREATE TRIGGER " + TriggerName(table) + " AFTER INSERT ON " + name +
           " BEGIN DELETE FROM " + name + " WHERE id <= NEW.id - " + std::to_string(keepLast) +
           "; END";
}

// The trigger's text as the file holds it into `stored`, empty when it has none.
int ReadStoredTrigger(sqlite3* db, std::string_view table, std::string& stored) {
    sqlite3_stmt* query = nullptr;
    const std::string name = TriggerName(table);
    int rc =
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE type = 'trigger' AND name = ?1",
                           -1, &query, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_bind_text(query, 1, name.c_str(), static_cast<int>(name.size()),
                               SQLITE_TRANSIENT);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(query);
        stored = rc == SQLITE_ROW ? ColumnText(query, 0) : std::string();
        rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    // Finalize repeats the step's result, which is taken already.
    static_cast<void>(sqlite3_finalize(query));
    return rc;
}

int Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// The write lock is taken up front: a schema read that later turns into a write fails at once,
// without waiting, when another connection wrote in between; and two openings at once (the
// dependency check's thread and the game's first event) cannot both find the trigger missing.
// The trigger that keeps the newest rows is made again only when it does not keep the number
// asked for now: every change of the schema makes each connection to the file read the schema
// again and compile its statements anew, and the table is opened at every start.
// Returns SQLite's result, with its description in `failure` when it is one.
int SetUpSchema(sqlite3* db, std::string_view table, const std::vector<StoreTable::Column>& columns,
                std::size_t keepLast, std::string& failure) {
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        return rc;
    }
    const std::string name(table);
    std::string create =
        "CREATE TABLE IF NOT EXISTS " + name + " (id INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const StoreTable::Column& column : columns) {
        create +=
            ", " + column.name + " " + TypeName(column.type) + (column.nullable ? "" : " NOT NULL");
    }
    rc = Exec(db, create + ")");
    std::string stored;
    if (rc == SQLITE_OK) {
        rc = ReadStoredTrigger(db, table, stored);
    }
    const std::string wanted = keepLast > 0 ? TriggerSql(table, keepLast) : std::string();
    if (rc == SQLITE_OK && stored != wanted) {
        rc = Exec(db, "DROP TRIGGER IF EXISTS " + TriggerName(table));
        if (rc == SQLITE_OK && !wanted.empty()) {
            rc = Exec(db, wanted);
        }
    }
    if (rc == SQLITE_OK) {
        rc = Exec(db, "COMMIT");
    }
    if (rc != SQLITE_OK) {
        failure = Describe(db, rc);
    }
    if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) {
        // The failure above is the one reported; the rollback only lets go of the lock.
        static_cast<void>(Exec(db, "ROLLBACK"));
    }
    return rc;
}

// Columns "name" and "at" of table "events" give "INSERT INTO events (name, at) VALUES (?1, ?2)".
// The id is left out so that SQLite assigns it.
std::string InsertSql(std::string_view table, const std::vector<StoreTable::Column>& columns) {
    std::string names;
    std::string places;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        names += (i == 0 ? "" : ", ") + columns[i].name;
        places += (i == 0 ? "?" : ", ?") + std::to_string(i + 1);
    }
    return "INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + places + ")";
}

// Result column i is columns[i], which ReadAll relies on to pick the type to read; the row id
// serves only for ordering.
std::string SelectSql(std::string_view table, const std::vector<StoreTable::Column>& columns) {
    std::string names;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        names += (i == 0 ? "" : ", ") + columns[i].name;
    }
    return "SELECT " + names + " FROM " + std::string(table) + " ORDER BY id";
}

// The held alternative picks the call, not the column's type, so affinity settles a mismatch: a
// whole 3 put in a REAL column is stored as 3.0. The index counts from 1, as SQLite's parameters
// do.
int Bind(sqlite3_stmt* statement, int index, const StoreTable::Value& value) {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) {
        return sqlite3_bind_int64(statement, index, *whole);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return sqlite3_bind_double(statement, index, *real);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        // SQLITE_TRANSIENT: the statement is reset before the row goes, but a copy keeps the
        // binding independent of that.
        return sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()),
                                 SQLITE_TRANSIENT);
    }
    // Only std::monostate gets this far. In a column declared NOT NULL it makes the insert fail at
    // the step.
    return sqlite3_bind_null(statement, index);
}

StoreTable::Value Read(sqlite3_stmt* statement, int column, StoreTable::ColumnType type) {
    // NULL has to be tested first, because the numeric accessors would return 0 for it. Columns
    // count from 0 here, unlike the parameters in Bind.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        return std::monostate{};
    }
    switch (type) {
        case StoreTable::ColumnType::Integer:
            return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
        case StoreTable::ColumnType::Real:
            return sqlite3_column_double(statement, column);
        case StoreTable::ColumnType::Text:
            break;
    }
    return ColumnText(statement, column);
}

}  // namespace

struct StoreTable::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    std::string selectSql;
    std::vector<Column> columns;
    std::filesystem::path file;

    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    // Both calls accept null, so a connection that was only partly set up can be destroyed too.
    ~Connection() {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
};

std::unique_ptr<StoreTable> StoreTable::Open(const std::filesystem::path& file,
                                             std::string_view table, std::vector<Column> columns,
                                             const Options& options, std::string& error) {
    if (file.empty()) {
        error = "the preference store has no file";
        return nullptr;
    }
    bool plainNames = IsIdentifier(table) && !columns.empty();
    for (const Column& column : columns) {
        plainNames = plainNames && IsIdentifier(column.name);
    }
    if (!plainNames) {
        error = "a store table needs plain names for itself and its columns";
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    connection->file = file;
    // No SQLITE_OPEN_CREATE: the table belongs inside the store's own file, never a stray one.
    int rc = sqlite3_open_v2(file.c_str(), &connection->db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        error = "cannot open " + file.string() + ": " + Describe(connection->db, rc);
        return nullptr;
    }
    rc = sqlite3_busy_timeout(connection->db, options.setupWaitMs);
    std::string schemaFailure;
    if (rc == SQLITE_OK) {
        // As the store's own connection: a row is worth a commit in the log, not a sync.
        rc = sqlite3_exec(connection->db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = SetUpSchema(connection->db, table, columns, options.keepLast, schemaFailure);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_busy_timeout(connection->db, options.writeWaitMs);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(connection->db, InsertSql(table, columns).c_str(), -1,
                                &connection->insert, nullptr);
    }
    if (rc != SQLITE_OK) {
        error = "cannot set up the table " + std::string(table) + " in " + file.string() + ": " +
                (schemaFailure.empty() ? Describe(connection->db, rc) : schemaFailure);
        return nullptr;
    }
    connection->selectSql = SelectSql(table, columns);
    connection->columns = std::move(columns);
    return std::unique_ptr<StoreTable>(new StoreTable(std::move(connection)));
}

StoreTable::StoreTable(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

// Defined here because destroying the unique_ptr needs the complete Connection type.
StoreTable::~StoreTable() = default;

const std::filesystem::path& StoreTable::File() const {
    return connection_->file;
}

bool StoreTable::Append(const Row& row, std::string& error) {
    Connection& c = *connection_;
    // A short row would leave its last parameters unbound, and SQLite would take those as NULL.
    if (row.size() != c.columns.size()) {
        error = "a row needs " + std::to_string(c.columns.size()) + " values, got " +
                std::to_string(row.size());
        return false;
    }
    int rc = SQLITE_OK;
    for (std::size_t i = 0; i < row.size() && rc == SQLITE_OK; ++i) {
        rc = Bind(c.insert, static_cast<int>(i + 1), row[i]);
    }
    if (rc == SQLITE_OK) {
        // No transaction is open, so the step commits the row by itself, together with the
        // trigger's deletions.
        rc = sqlite3_step(c.insert);
        if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    // Taken before the reset, while the connection still holds the message for this failure.
    const std::string failure = rc == SQLITE_OK ? std::string() : Describe(c.db, rc);
    // The reset repeats the step's result, which is already taken; the bindings go with it.
    static_cast<void>(sqlite3_reset(c.insert));
    static_cast<void>(sqlite3_clear_bindings(c.insert));
    if (rc != SQLITE_OK) {
        error = failure;
        return false;
    }
    return true;
}

std::vector<StoreTable::Row> StoreTable::ReadAll(std::string& error) const {
    const Connection& c = *connection_;
    std::vector<Row> rows;
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(c.db, c.selectSql.c_str(), -1, &select, nullptr);
    // Setting rc back to SQLITE_OK after each row keeps the loop going; two rows run as OK, ROW,
    // OK, ROW, OK, DONE. A failed prepare skips the loop with its own code.
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        Row row;
        row.reserve(c.columns.size());
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            row.push_back(Read(select, static_cast<int>(i), c.columns[i].type));
        }
        rows.push_back(std::move(row));
        rc = SQLITE_OK;
    }
    // SQLITE_DONE is the one good ending. After anything else the rows already read are dropped,
    // so a caller never gets part of the table.
    if (rc != SQLITE_DONE) {
        error = "cannot read the rows: " + Describe(c.db, rc);
        rows.clear();
    }
    sqlite3_finalize(select);
    return rows;
}

}  // namespace platform
