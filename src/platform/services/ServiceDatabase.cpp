#include "platform/services/ServiceDatabase.h"

#include <sqlite3.h>

#include <utility>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace platform {
namespace {

// The same patience as the preference store's own connection: another connection's short
// write is waited for, a stuck one shows up as a logged failure.
constexpr int kBusyTimeoutMs = 2000;

// One use of a statement the database keeps prepared: bound, stepped, and reset when the use
// ends, so that no read stays open on the file between uses.
class Statement {
  public:
    Statement(sqlite3* db, sqlite3_stmt* statement, int prepareRc)
        : db_(db), statement_(statement), rc_(prepareRc) {}
    ~Statement() {
        if (statement_ != nullptr) {
            // Both repeat what the last step said, which was taken already.
            static_cast<void>(sqlite3_reset(statement_));
            static_cast<void>(sqlite3_clear_bindings(statement_));
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Bind(const std::vector<ServiceDatabase::Value>& parameters) {
        for (std::size_t i = 0; rc_ == SQLITE_OK && i < parameters.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            const ServiceDatabase::Value& value = parameters[i];
            if (const auto* number = std::get_if<std::int64_t>(&value)) {
                rc_ = sqlite3_bind_int64(statement_, index, *number);
            } else if (const auto* real = std::get_if<double>(&value)) {
                rc_ = sqlite3_bind_double(statement_, index, *real);
            } else {
                const std::string& text = std::get<std::string>(value);
                rc_ = sqlite3_bind_text(statement_, index, text.c_str(),
                                        static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
        }
        return rc_ == SQLITE_OK;
    }

    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step() {
        rc_ = sqlite3_step(statement_);
        return rc_;
    }

    ServiceDatabase::Row Columns() const {
        ServiceDatabase::Row row;
        const int count = sqlite3_column_count(statement_);
        for (int column = 0; column < count; ++column) {
            switch (sqlite3_column_type(statement_, column)) {
                case SQLITE_INTEGER:
                    row.emplace_back(
                        static_cast<std::int64_t>(sqlite3_column_int64(statement_, column)));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(statement_, column));
                    break;
                default: {
                    const unsigned char* text = sqlite3_column_text(statement_, column);
                    const int bytes = sqlite3_column_bytes(statement_, column);
                    row.emplace_back(text == nullptr
                                         ? std::string()
                                         : std::string(reinterpret_cast<const char*>(text),
                                                       static_cast<std::size_t>(bytes)));
                }
            }
        }
        return row;
    }

    bool ok() const { return rc_ == SQLITE_OK || rc_ == SQLITE_ROW || rc_ == SQLITE_DONE; }
    std::string Error() const {
        return std::string(sqlite3_errstr(rc_)) + ": " + sqlite3_errmsg(db_);
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_;
    int rc_;
};

void LogFailure(std::string_view sql, const std::string& error) {
    Log::Line("services: '" + std::string(sql.substr(0, 40)) + "...' failed: " + error);
}

bool InWriteAheadLog(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* mode = sqlite3_column_text(statement, 0);
        wal = mode != nullptr && std::string_view(reinterpret_cast<const char*>(mode)) == "wal";
    }
    static_cast<void>(sqlite3_finalize(statement));
    return wal;
}

// The services run the same few statements again and again (a score report a round), so each
// is compiled once and kept; a failed compilation is not kept and is tried again next time.
Statement Prepared(sqlite3* db, ServiceDatabase::StatementCache& statements, std::string_view sql) {
    const auto found = statements.find(sql);
    if (found != statements.end()) {
        return Statement(db, found->second, SQLITE_OK);
    }
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK || statement == nullptr) {
        static_cast<void>(sqlite3_finalize(statement));
        return Statement(db, nullptr, rc != SQLITE_OK ? rc : SQLITE_MISUSE);
    }
    statements.emplace(std::string(sql), statement);
    return Statement(db, statement, SQLITE_OK);
}

}  // namespace

std::unique_ptr<ServiceDatabase> ServiceDatabase::OpenNamed(const std::string& name) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(
        name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        Log::Line("services: cannot open '" + name + "' (" + sqlite3_errstr(rc) + ")");
        static_cast<void>(sqlite3_close(db));
        return nullptr;
    }
    if (sqlite3_busy_timeout(db, kBusyTimeoutMs) != SQLITE_OK) {
        Log::Line("services: no busy timeout on '" + name + "'");
    }
    // As the preference store's own connection to the same write-ahead log: a commit is in the
    // log before the call returns, so it survives the game being killed, and the log is synced
    // at checkpoints rather than at every commit (a sync per score report cost a disk flush per
    // round). A power cut can lose the last reports, never the file. A rollback journal keeps
    // SQLite's full syncs, which it needs to stay consistent.
    if (InWriteAheadLog(db) &&
        sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Line("services: cannot relax the syncs on '" + name + "'");
    }
    return std::unique_ptr<ServiceDatabase>(new ServiceDatabase(db));
}

std::unique_ptr<ServiceDatabase> ServiceDatabase::Open(const std::filesystem::path& file) {
    if (auto database = OpenNamed(file.string())) {
        return database;
    }
    Log::Line("services: keeping their state in memory for this run");
    return OpenInMemory();
}

std::unique_ptr<ServiceDatabase> ServiceDatabase::OpenInMemory() {
    return OpenNamed(":memory:");
}

std::unique_ptr<ServiceDatabase> ServiceDatabase::OpenBesidePrefs() {
    const PreferenceStore& store = Prefs::Current();
    if (!store.IsPersistent() || store.File().empty()) {
        return OpenInMemory();
    }
    return Open(store.File());
}

ServiceDatabase::~ServiceDatabase() {
    for (const auto& [sql, statement] : statements_) {
        static_cast<void>(sqlite3_finalize(statement));
    }
    if (sqlite3_close(db_) != SQLITE_OK) {
        Log::Line("services: closing the database failed");
    }
}

bool ServiceDatabase::Execute(std::string_view sql, const std::vector<Value>& parameters) {
    Statement statement = Prepared(db_, statements_, sql);
    if (!statement.ok() || !statement.Bind(parameters) || statement.Step() != SQLITE_DONE) {
        LogFailure(sql, statement.Error());
        return false;
    }
    return true;
}

std::vector<ServiceDatabase::Row> ServiceDatabase::Query(
    std::string_view sql, const std::vector<Value>& parameters) const {
    std::vector<Row> rows;
    Statement statement = Prepared(db_, statements_, sql);
    if (!statement.ok() || !statement.Bind(parameters)) {
        LogFailure(sql, statement.Error());
        return rows;
    }
    int rc = statement.Step();
    for (; rc == SQLITE_ROW; rc = statement.Step()) {
        rows.push_back(statement.Columns());
    }
    if (rc != SQLITE_DONE) {
        LogFailure(sql, statement.Error());
        rows.clear();
    }
    return rows;
}

std::int64_t ServiceDatabase::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

std::int64_t ServiceDatabase::Int(const Value& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return *number;
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return static_cast<std::int64_t>(*real);
    }
    return 0;
}

std::string ServiceDatabase::Text(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return {};
}

}  // namespace platform
