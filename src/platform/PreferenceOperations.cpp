#include <sqlite3.h>

#include <atomic>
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
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
constexpr const char* kEntriesSql = "SELECT key, value FROM prefs ORDER BY key";
// More keys than the game reads: the kept rows cannot grow without bound.
constexpr std::size_t kKeptRows = 64;
// A row whose read failed; never a storage class of SQLite's.
constexpr int kUnreadRow = -1;
constexpr const char* kDeleteKeySql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kBeginSql = "BEGIN IMMEDIATE";
constexpr const char* kCommitSql = "COMMIT";
constexpr const char* kRollbackSql = "ROLLBACK";

// One count for every store of the process, so that no two stores ever give the same version.
std::uint64_t NextReadsVersion() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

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
        {&select_, kSelectSql},   {&upsert_, kUpsertSql},       {&deleteAll_, kDeleteAllSql},
        {&entries_, kEntriesSql}, {&deleteKey_, kDeleteKeySql}, {&begin_, kBeginSql},
        {&commit_, kCommitSql},   {&rollback_, kRollbackSql},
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

void PreferenceStore::ReadsChanged() const {
    readsVersion_ = NextReadsVersion();
}

bool PreferenceStore::RowsCurrent() const {
    const StoreChangeWatch::Mark now = watch_->Look();
    if (!(now == rowsSeenAt_)) {
        rows_.clear();
        rowsSeenAt_ = now;
        ReadsChanged();
    }
    return now.known;
}

std::optional<std::uint64_t> PreferenceStore::ReadsVersion() const {
    if (depth_ > 0) {
        return RowsHeldByTransaction() ? std::optional(readsVersion_) : std::nullopt;
    }
    if (readsVersion_ == 0) {
        ReadsChanged();
    }
    if (ready_ && !RowsCurrent()) {
        return std::nullopt;
    }
    return readsVersion_;
}

bool PreferenceStore::RowsHeldByTransaction() const {
    return rowsHeld_ && !inMemory_ && rowsSeenAt_.known;
}

// Rows kept at an older look at the store are forgotten before any is used; a row read now is
// at least as new as this look, so a change made while it is read shows at the next one. A
// transaction on the file uses them only while they are held (a rollback forgets them); one
// made in memory reads the file as it is.
PreferenceStore::Row PreferenceStore::RowOf(std::string_view key) const {
    if (depth_ > 0 && !RowsHeldByTransaction()) {
        return ReadRow(key);
    }
    if (depth_ == 0) {
        RowsCurrent();
    }
    if (const auto kept = rows_.find(key); kept != rows_.end()) {
        return kept->second;
    }
    Row row = ReadRow(key);
    if (row.type == kUnreadRow) {
        return row;  // not kept: the next read tries again
    }
    if (rows_.size() >= kKeptRows) {
        rows_.clear();
    }
    rows_.emplace(key, row);
    return row;
}

PreferenceStore::Row PreferenceStore::ReadRow(std::string_view key) const {
    Row row;
    sqlite3_stmt* statement = select_.get();
    ResetOnExit reset(statement);
    const int rc = StepWithKey(statement, key);
    if (rc == SQLITE_ROW) {
        row.present = true;
        row.type = sqlite3_column_type(statement, 0);
        if (row.type == SQLITE_INTEGER) {
            row.integer = sqlite3_column_int64(statement, 0);
        } else if (row.type == SQLITE_TEXT) {
            row.text = ColumnText(statement, 0);
        }
    } else if (rc != SQLITE_DONE) {
        LogFailure("reading", key, rc);
        row.type = kUnreadRow;
    }
    return row;
}

void PreferenceStore::ForgetRows() const {
    rows_.clear();
    rowsSeenAt_ = {};
    ReadsChanged();
}

// The game reads back most of what it writes (the record after each credit), so a row it wrote
// is kept rather than read again after the commit.
void PreferenceStore::KeepWritten(const Entry& entry) {
    ReadsChanged();
    if (rows_.size() >= kKeptRows) {
        rows_.clear();
    }
    Row& row = rows_[entry.key];
    row = {};
    row.present = entry.kind != Kind::Absent;
    if (entry.kind == Kind::Int) {
        row.type = SQLITE_INTEGER;
        row.integer = entry.intValue;
    } else if (entry.kind == Kind::Text) {
        row.type = SQLITE_TEXT;
        row.text = entry.textValue;
    }
}

void PreferenceStore::KeepRowsAfterCommit(const StoreChangeWatch::Mark& before) {
    const StoreChangeWatch::Mark after = watch_->Look();
    if (rowsSeenAt_ == before && StoreChangeWatch::OnlyOwnCommitBetween(before, after)) {
        rowsSeenAt_ = after;
        ReadsChanged();
    } else {
        ForgetRows();
    }
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (const Entry* held = Unsaved(key)) {
        return held->kind == Kind::Text ? held->textValue : std::string(defaultValue);
    }
    if (!ready_ || UnsavedHidesFile()) {
        return std::string(defaultValue);
    }
    Row row = RowOf(key);
    if (row.present && row.type == SQLITE_TEXT) {
        return std::move(row.text);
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
        const Row row = RowOf(key);
        if (!row.present || row.type != SQLITE_INTEGER) {
            return defaultValue;
        }
        value = row.integer;
    }
    // Only SetInt writes integers, so a wider one was put there by some other tool.
    return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : defaultValue;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    if (const Entry* held = Unsaved(key)) {
        return held->kind != Kind::Absent;
    }
    return ready_ && !UnsavedHidesFile() && RowOf(key).present;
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
        if (entry.kind == Kind::Absent) {
            entries.erase(key);
        } else {
            entries.insert_or_assign(key, entry);
        }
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

bool PreferenceStore::DeleteKey(std::string_view key) {
    return Transaction(
        [this, entry = Entry{std::string(key), Kind::Absent, 0, {}}] { Put(entry); });
}

bool PreferenceStore::DeleteAll() {
    return Transaction([this] { Clear(); });
}

int PreferenceStore::Execute(const Statement& statement) {
    if (!ready_) {
        return SQLITE_MISUSE;
    }
    ResetOnExit reset(statement.get());
    const int rc = sqlite3_step(statement.get());
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int PreferenceStore::WriteToFile(const Entry& entry) {
    if (!ready_) {
        return SQLITE_MISUSE;
    }
    KeepWritten(entry);
    if (entry.kind == Kind::Absent) {
        sqlite3_stmt* statement = deleteKey_.get();
        ResetOnExit reset(statement);
        int rc = BindText(statement, 1, entry.key);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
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
    ForgetRows();
    sqlite3_stmt* statement = deleteAll_.get();
    ResetOnExit reset(statement);
    const int rc = sqlite3_step(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace platform
