#include "platform/PreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/Log.h"
#include "platform/PreferenceSql.h"

namespace platform {
using namespace prefs_sql;
namespace {

// No declared type on `value`: SQLite then keeps each value as it was bound, an INTEGER or
// TEXT, and that storage class is the value's kind.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
    "WITHOUT ROWID";

struct OpenAttempt {
    sqlite3* db = nullptr;
    bool wal = false;
    bool damaged = false;
    bool failed = false;
    std::string reason;
};

void CloseDatabase(sqlite3* db) {
    if (db == nullptr) {
        return;
    }
    const int rc = sqlite3_close(db);
    if (rc != SQLITE_OK) {
        Log::Line("prefs: closing the store failed: " + Describe(db, rc));
    }
}

OpenAttempt Reject(OpenAttempt attempt, bool damaged, std::string reason) {
    attempt.failed = true;
    attempt.damaged = damaged;
    attempt.reason = std::move(reason);
    CloseDatabase(attempt.db);
    attempt.db = nullptr;
    return attempt;
}

OpenAttempt Fail(OpenAttempt attempt, int rc, std::string_view step) {
    const bool damaged = IsDamage(rc);
    std::string reason = std::string(step) + ": " + Describe(attempt.db, rc);
    return Reject(attempt, damaged, std::move(reason));
}

// Runs a statement that yields at most one row of text, such as a pragma.
int QuerySingleText(sqlite3* db, const char* sql, std::string& result) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        result = ColumnText(raw, 0);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        result.clear();
        rc = SQLITE_OK;
    }
    const int finalizeRc = sqlite3_finalize(raw);
    return rc != SQLITE_OK ? rc : finalizeRc;
}

OpenAttempt OpenDatabase(const std::string& name, bool readOnly) {
    OpenAttempt attempt;
    const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                               : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(name.c_str(), &attempt.db, flags, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(attempt, rc, "open");
    }
    rc = sqlite3_extended_result_codes(attempt.db, 1);
    if (rc != SQLITE_OK) {
        return Fail(attempt, rc, "extended result codes");
    }
    // Other connections to this file (the analytics table's) hold it for short writes, which a
    // write of ours waits out; one that holds it longer leaves the change in memory for a later
    // frame instead of stalling this one.
    rc = sqlite3_busy_timeout(attempt.db, PreferenceStore::kBusyTimeoutMs);
    if (rc != SQLITE_OK) {
        return Fail(attempt, rc, "busy timeout");
    }

    // Reading the whole file once at start is cheap for a store this small, and it finds a file
    // that only looks like a database (a truncated one) here, instead of as failed reads later.
    std::string check;
    rc = QuerySingleText(attempt.db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) {
        return Fail(attempt, rc, "integrity check");
    }
    if (check != "ok") {
        return Reject(attempt, true, "integrity check: " + check);
    }

    // Nothing may change the file before it is known to be ours: a foreign table layout means the
    // file goes aside as it was found.
    std::string tables;
    rc = QuerySingleText(
        attempt.db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'",
        tables);
    if (rc != SQLITE_OK) {
        return Fail(attempt, rc, "reading the schema");
    }
    if (tables != "0") {
        std::string unused;
        rc = QuerySingleText(attempt.db, "SELECT key, value FROM prefs LIMIT 0", unused);
        if (rc != SQLITE_OK) {
            const bool damaged = (rc & 0xff) == SQLITE_ERROR || IsDamage(rc);
            return Reject(attempt, damaged, "unexpected table layout: " + Describe(attempt.db, rc));
        }
    }
    if (readOnly) {
        return attempt;
    }

    // Write-ahead log with synchronous=NORMAL: every write is its own transaction, and its commit
    // is in the log (the kernel's hands) before the call returns, so a write that has returned
    // survives the game being killed or crashing. The log is synced at checkpoints rather than at
    // every commit: coins and gems are credited during play, and a sync per credit stalled frames
    // for up to a tenth of a second on slow storage. A power cut can therefore lose the last
    // moments of play, never the store: a commit cut off half-way fails its frame checksum and is
    // dropped when the store is next opened, leaving the value before it.
    std::string mode;
    rc = QuerySingleText(attempt.db, "PRAGMA journal_mode = WAL", mode);
    if (rc != SQLITE_OK) {
        return Fail(attempt, rc, "journal mode");
    }
    attempt.wal = mode == "wal";
    if (mode != "wal" && mode != "memory") {
        // The rollback journal needs FULL syncs to stay consistent; slower but just as safe.
        Log::Line("prefs: write-ahead log unavailable, using journal mode " + mode);
    }
    const char* synchronous =
        mode == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL";
    rc = sqlite3_exec(attempt.db, synchronous, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(attempt, rc, "synchronous");
    }
    // Only a new file is written to here: a store another program holds at launch must still
    // open, to be read now and written once it lets go.
    if (tables == "0") {
        rc = sqlite3_exec(attempt.db, kSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return Fail(attempt, rc, "creating the table");
        }
    }
    return attempt;
}

// A file: URI for `file`, with the characters that mean something in a URI escaped.
std::string FileUri(const std::filesystem::path& file, std::string_view query) {
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(file).string()) {
        switch (c) {
            case '%':
                uri += "%25";
                break;
            case '?':
                uri += "%3f";
                break;
            case '#':
                uri += "%23";
                break;
            default:
                uri += c;
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

// Why `file` cannot be written, in words for the player, as far as the file system tells.
std::string WhyUnwritable(const std::filesystem::path& file, const std::string& sqliteReason) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        return file.filename().string() + " is a folder, not a save file";
    }
    const std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path();
    if (access(folder.c_str(), W_OK) != 0) {
        return "the folder " + folder.string() + " is read-only";
    }
    if (std::filesystem::exists(file, error) && access(file.c_str(), W_OK) != 0) {
        return "the save file is read-only";
    }
    return sqliteReason;
}

// Moves the damaged file, with the write-ahead files that belong to it, to the first unused
// "<file>.damaged.<n>". Returns the new name, or empty with `error` set.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::error_code& error) {
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        target = PreferenceStore::DamagedName(file, n);
        if (!std::filesystem::exists(target, error)) {
            if (error) {
                return {};
            }
            break;
        }
    }
    std::filesystem::rename(file, target, error);
    if (error) {
        return {};
    }
    // A stale log left beside a fresh store would be replayed into it, so it goes along.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path companion = file;
        companion += suffix;
        std::error_code companionError;
        if (std::filesystem::exists(companion, companionError)) {
            std::filesystem::path companionTarget = target;
            companionTarget += suffix;
            std::filesystem::rename(companion, companionTarget, companionError);
            if (companionError) {
                Log::Line("prefs: could not move " + companion.string() +
                          " aside: " + companionError.message());
            }
        }
    }
    return target;
}

}  // namespace

void PreferenceStore::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    // Finalize repeats the last step's error, which the operation that ran it has reported.
    static_cast<void>(sqlite3_finalize(statement));
}

std::filesystem::path PreferenceStore::DamagedName(const std::filesystem::path& file, int n) {
    std::filesystem::path name = file;
    name += ".damaged." + std::to_string(n);
    return name;
}

std::unique_ptr<PreferenceStore> PreferenceStore::TryOpen(const std::string& name,
                                                          std::filesystem::path file,
                                                          bool persistent, Access access,
                                                          OpenFailure& failure,
                                                          std::string& reason) {
    OpenAttempt attempt = OpenDatabase(name, access == Access::ReadOnly);
    if (attempt.failed) {
        failure = attempt.damaged ? OpenFailure::Damaged : OpenFailure::Unavailable;
        reason = attempt.reason;
        return nullptr;
    }
    std::unique_ptr<PreferenceStore> store(
        new PreferenceStore(attempt.db, std::move(file), persistent, attempt.wal));
    const int rc = store->Prepare();
    if (rc != SQLITE_OK) {
        failure = IsDamage(rc) ? OpenFailure::Damaged : OpenFailure::Unavailable;
        reason = "preparing statements: " + Describe(store->db_, rc);
        return nullptr;
    }
    failure = OpenFailure::None;
    return store;
}

// A folder nobody may write in keeps the write-ahead log's index from being made, which a plain
// read-only opening needs too; an immutable opening reads the file as it stands.
std::unique_ptr<PreferenceStore> PreferenceStore::OpenReadOnly(const std::filesystem::path& file,
                                                               std::string& reason) {
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
        OpenFailure failure = OpenFailure::None;
        std::unique_ptr<PreferenceStore> store =
            TryOpen(FileUri(file, query), file, true, Access::ReadOnly, failure, reason);
        if (store) {
            return store;
        }
    }
    return nullptr;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file) {
    OpenFailure failure = OpenFailure::None;
    std::string reason;
    std::unique_ptr<PreferenceStore> store =
        TryOpen(file.string(), file, true, Access::ReadWrite, failure, reason);
    if (failure == OpenFailure::Damaged) {
        std::error_code error;
        const std::filesystem::path aside = MoveAside(file, error);
        if (aside.empty()) {
            Log::Line("prefs: " + file.string() + " is not a readable store (" + reason +
                      ") and could not be moved aside (" + error.message() +
                      "); using a store in memory, nothing will be saved");
            return InMemoryBecause("the save file is damaged and cannot be moved aside");
        }
        Log::Line("prefs: " + file.string() + " is not a readable store (" + reason +
                  "); moved it to " + aside.string() + " and started a fresh store");
        store = TryOpen(file.string(), file, true, Access::ReadWrite, failure, reason);
    }
    if (failure != OpenFailure::None) {
        const std::string why = WhyUnwritable(file, reason);
        std::string readOnlyReason;
        if (std::unique_ptr<PreferenceStore> readOnly = OpenReadOnly(file, readOnlyReason)) {
            Log::Line("prefs: cannot open " + file.string() + " for writing (" + reason +
                      "): " + why +
                      "; showing the saved values read-only, changes last until "
                      "the game closes");
            readOnly->cannotSave_ = why;
            return readOnly;
        }
        Log::Line("prefs: cannot open " + file.string() + " (" + reason + "): " + why +
                  "; using a store in memory, nothing will be saved");
        return InMemoryBecause(why);
    }
    if (sqlite3_db_readonly(store->db_, "main") == 1) {
        // SQLite opens a file it may not write read-only without a word.
        store->cannotSave_ = WhyUnwritable(file, "the save file is read-only");
        Log::Line("prefs: " + file.string() + " opened read-only: " + store->cannotSave_ +
                  "; changes last until the game closes");
    }
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemoryBecause(std::string why) {
    std::unique_ptr<PreferenceStore> store = OpenInMemory();
    store->cannotSave_ = std::move(why);
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    OpenFailure failure = OpenFailure::None;
    std::string reason;
    std::unique_ptr<PreferenceStore> store =
        TryOpen(":memory:", {}, false, Access::ReadWrite, failure, reason);
    if (!store) {
        Log::Line("prefs: cannot open a store in memory (" + reason +
                  "); preferences read as their defaults");
        store.reset(new PreferenceStore(nullptr, {}, false, false));
    }
    return store;
}

PreferenceStore::PreferenceStore(sqlite3* db, std::filesystem::path file, bool persistent,
                                 bool walMode)
    : db_(db), file_(std::move(file)), persistent_(persistent) {
    if (db_ != nullptr) {
        watch_ = std::make_unique<StoreChangeWatch>(db_, walMode);
    }
}

PreferenceStore::~PreferenceStore() {
    if (!unsaved_.empty() && cannotSave_.empty() && db_ != nullptr) {
        // The last changes are worth a longer wait than a frame's.
        static_cast<void>(sqlite3_busy_timeout(db_, kClosingBusyTimeoutMs));
        if (!Flush()) {
            Log::Line("prefs: " + std::to_string(unsaved_.size()) +
                      " changes could not be saved before closing: " + lastFailure_);
        }
    }
    watch_.reset();
    select_.reset();
    upsert_.reset();
    deleteAll_.reset();
    entries_.reset();
    deleteKey_.reset();
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    CloseDatabase(db_);
}

}  // namespace platform
