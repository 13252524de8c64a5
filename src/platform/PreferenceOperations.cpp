#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/Log.h"
#include "platform/PreferenceSql.h"
#include "platform/PreferenceStore.h"

namespace platform {
using namespace prefs_sql;
namespace {

constexpr const char* kSelectSql = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kExistsSql = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
constexpr const char* kEntriesSql = "SELECT key, value FROM prefs ORDER BY key";

// Resets a statement when a call is done with it, whichever way it leaves. The reset repeats the
// result of the last step, which the caller has already checked, so it is not looked at again.
class ResetOnExit {
  public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() {
        static_cast<void>(sqlite3_reset(statement_));
        static_cast<void>(sqlite3_clear_bindings(statement_));
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

  private:
    sqlite3_stmt* statement_;
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would store as NULL rather than as
    // the empty text.
    const char* data = text.data() != nullptr ? text.data() : "";
    // SQLITE_STATIC: the text outlives the statement's use, which ends before the call returns.
    return sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

// Binds key as the statement's only parameter and takes the first step.
int StepWithKey(sqlite3_stmt* statement, std::string_view key) {
    const int rc = BindText(statement, 1, key);
    return rc == SQLITE_OK ? sqlite3_step(statement) : rc;
}

}  // namespace

int PreferenceStore::Prepare() {
    const std::pair<Statement*, const char*> statements[] = {
        {&select_, kSelectSql},       {&upsert_, kUpsertSql},   {&exists_, kExistsSql},
        {&deleteAll_, kDeleteAllSql}, {&entries_, kEntriesSql},
    };
    for (const auto& [statement, sql] : statements) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        if (rc != SQLITE_OK) {
            return rc;
        }
        statement->reset(raw);
    }
    ready_ = true;
    return SQLITE_OK;
}

void PreferenceStore::LogFailure(std::string_view action, std::string_view key, int rc) const {
    Log::Line("prefs: " + std::string(action) + " \"" + std::string(key) +
              "\" failed: " + Describe(db_, rc));
}

const PreferenceStore::Entry* PreferenceStore::Unsaved(std::string_view key) const {
    const auto held = unsavedValues_.find(key);
    return held == unsavedValues_.end() ? nullptr : &held->second;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (const Entry* held = Unsaved(key)) {
        return held->kind == Kind::Text ? held->textValue : std::string(defaultValue);
    }
    if (!ready_ || UnsavedHidesFile()) {
        return std::string(defaultValue);
    }
    sqlite3_stmt* statement = select_.get();
    ResetOnExit reset(statement);
    const int rc = StepWithKey(statement, key);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(statement, 0) == SQLITE_TEXT) {
            return ColumnText(statement, 0);
        }
    } else if (rc != SQLITE_DONE) {
        LogFailure("reading", key, rc);
    }
    return std::string(defaultValue);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    std::int64_t value = 0;
    if (const Entry* held = Unsaved(key)) {
        if (held->kind != Kind::Int) {
            return defaultValue;
        }
        value = held->intValue;
    } else {
        if (!ready_ || UnsavedHidesFile()) {
            return defaultValue;
        }
        sqlite3_stmt* statement = select_.get();
        ResetOnExit reset(statement);
        const int rc = StepWithKey(statement, key);
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE) {
                LogFailure("reading", key, rc);
            }
            return defaultValue;
        }
        if (sqlite3_column_type(statement, 0) != SQLITE_INTEGER) {
            return defaultValue;
        }
        value = sqlite3_column_int64(statement, 0);
    }
    // Only SetInt writes integers, so a wider one was put there by some other tool.
    return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : defaultValue;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    if (Unsaved(key) != nullptr) {
        return true;
    }
    if (!ready_ || UnsavedHidesFile()) {
        return false;
    }
    sqlite3_stmt* statement = exists_.get();
    ResetOnExit reset(statement);
    const int rc = StepWithKey(statement, key);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc != SQLITE_DONE) {
        LogFailure("looking up", key, rc);
    }
    return false;
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() const {
    std::map<std::string, Entry, std::less<>> entries;
    if (ready_ && !UnsavedHidesFile()) {
        sqlite3_stmt* statement = entries_.get();
        ResetOnExit reset(statement);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            Entry entry;
            entry.key = ColumnText(statement, 0);
            if (sqlite3_column_type(statement, 1) == SQLITE_INTEGER) {
                entry.kind = Kind::Int;
                entry.intValue = sqlite3_column_int64(statement, 1);
            } else {
                entry.kind = Kind::Text;
                entry.textValue = ColumnText(statement, 1);
            }
            std::string key = entry.key;
            entries.emplace(std::move(key), std::move(entry));
        }
        if (rc != SQLITE_DONE) {
            LogFailure("listing", "*", rc);
        }
    }
    for (const auto& [key, entry] : unsavedValues_) {
        entries.insert_or_assign(key, entry);
    }
    // std::map orders keys by unsigned bytes, as SQLite's BINARY collation does.
    std::vector<Entry> sorted;
    sorted.reserve(entries.size());
    for (auto& [key, entry] : entries) {
        sorted.push_back(std::move(entry));
    }
    return sorted;
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Transaction(
        [this, entry = Entry{std::string(key), Kind::Text, 0, std::string(value)}] { Put(entry); });
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    return Transaction(
        [this, entry = Entry{std::string(key), Kind::Int, value, {}}] { Put(entry); });
}

bool PreferenceStore::DeleteAll() {
    return Transaction([this] { Clear(); });
}

int PreferenceStore::WriteToFile(const Entry& entry) {
    if (!ready_) {
        return SQLITE_MISUSE;
    }
    sqlite3_stmt* statement = upsert_.get();
    ResetOnExit reset(statement);
    int rc = BindText(statement, 1, entry.key);
    if (rc == SQLITE_OK) {
        rc = entry.kind == Kind::Int ? sqlite3_bind_int64(statement, 2, entry.intValue)
                                     : BindText(statement, 2, entry.textValue);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int PreferenceStore::ClearFile() {
    if (!ready_) {
        return SQLITE_MISUSE;
    }
    sqlite3_stmt* statement = deleteAll_.get();
    ResetOnExit reset(statement);
    const int rc = sqlite3_step(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace platform
