#include "services/AnalyticsStore.h"

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <utility>

namespace skyvolley {
namespace {

// The write lock is taken up front: a schema read that later turns into a write fails at once,
// without waiting, when another connection wrote in between. The trigger keeps the table to the
// last kKeptInTable events (ids only grow, so the oldest go), in the statement that inserts, so
// a long-played game's file stops growing; it is made again at every opening so that it always
// keeps the number the game has now.
std::string Schema() {
    return "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS analytics_events ("
           "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, parameter TEXT, "
           "value INTEGER, game_time REAL NOT NULL); "
           "DROP TRIGGER IF EXISTS analytics_events_keep_last; "
           "CREATE TRIGGER analytics_events_keep_last AFTER INSERT ON analytics_events BEGIN "
           "DELETE FROM analytics_events WHERE id <= NEW.id - " +
           std::to_string(Analytics::kKeptInTable) + "; END; COMMIT";
}
constexpr const char* kInsertSql =
    "INSERT INTO analytics_events (name, parameter, value, game_time) VALUES (?1, ?2, ?3, ?4)";
constexpr const char* kSelectSql =
    "SELECT name, parameter, value, game_time FROM analytics_events ORDER BY id";

std::string Describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db != nullptr) {
        const std::string_view detail = sqlite3_errmsg(db);
        if (detail != text) {
            text += ": ";
            text += detail;
        }
    }
    return text;
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_TRANSIENT: the statement is reset before the text's owner goes, but a copy keeps
    // the binding independent of that.
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (text == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace

std::unique_ptr<AnalyticsStore> AnalyticsStore::Open(const std::filesystem::path& file,
                                                     std::string& error, int setupWaitMs) {
    if (file.empty()) {
        error = "the preference store has no file";
        return nullptr;
    }
    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE: the table belongs inside the store's own file, never a stray one.
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        error = "cannot open " + file.string() + ": " + Describe(db, rc);
        sqlite3_close(db);
        return nullptr;
    }
    rc = sqlite3_busy_timeout(db, setupWaitMs);
    if (rc == SQLITE_OK) {
        // As the store's own connection: an event is worth a commit in the log, not a sync.
        rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, Schema().c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_stmt* insert = nullptr;
    if (rc == SQLITE_OK) {
        // The store's connection holds the file for short writes only, which this wait covers;
        // a file another program holds for longer costs the event, never a frame.
        rc = sqlite3_busy_timeout(db, kBusyTimeoutMs);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db, kInsertSql, -1, &insert, nullptr);
    }
    if (rc != SQLITE_OK) {
        error = "cannot set up the events table in " + file.string() + ": " + Describe(db, rc);
        sqlite3_finalize(insert);
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<AnalyticsStore>(new AnalyticsStore(db, insert, file));
}

AnalyticsStore::AnalyticsStore(sqlite3* db, sqlite3_stmt* insert, std::filesystem::path file)
    : db_(db), insert_(insert), file_(std::move(file)) {}

AnalyticsStore::~AnalyticsStore() {
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
}

bool AnalyticsStore::Insert(const AnalyticsEvent& event, std::string& error) {
    int rc = BindText(insert_, 1, event.name);
    if (rc == SQLITE_OK) {
        rc = event.parameter ? BindText(insert_, 2, *event.parameter)
                             : sqlite3_bind_null(insert_, 2);
    }
    if (rc == SQLITE_OK) {
        rc = event.parameter ? sqlite3_bind_int(insert_, 3, event.value)
                             : sqlite3_bind_null(insert_, 3);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_bind_double(insert_, 4, event.gameTime);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(insert_);
        if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    const std::string failure = rc == SQLITE_OK ? std::string() : Describe(db_, rc);
    // The reset repeats the step's result, which is already taken; the bindings go with it.
    static_cast<void>(sqlite3_reset(insert_));
    static_cast<void>(sqlite3_clear_bindings(insert_));
    if (rc != SQLITE_OK) {
        error = "cannot store event " + event.name + ": " + failure;
        return false;
    }
    return true;
}

std::vector<AnalyticsEvent> AnalyticsStore::ReadAll(std::string& error) const {
    std::vector<AnalyticsEvent> events;
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSelectSql, -1, &select, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        AnalyticsEvent event;
        event.name = ColumnText(select, 0);
        if (sqlite3_column_type(select, 1) != SQLITE_NULL) {
            event.parameter = ColumnText(select, 1);
            event.value = sqlite3_column_int(select, 2);
        }
        event.gameTime = sqlite3_column_double(select, 3);
        events.push_back(std::move(event));
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) {
        error = "cannot read the events: " + Describe(db_, rc);
        events.clear();
    }
    sqlite3_finalize(select);
    return events;
}

}  // namespace skyvolley
