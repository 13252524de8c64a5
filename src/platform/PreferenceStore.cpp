#include "platform/PreferenceStore.h"

#include <sqlite3.h>

#include <string>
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

// Long enough to outlast another connection's short write on a loaded machine, short enough
// that a stuck one shows up as a logged failure rather than a hung game.
constexpr int kBusyTimeoutMs = 2000;

struct OpenAttempt {
    sqlite3* db = nullptr;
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

OpenAttempt OpenDatabase(const std::string& name) {
    OpenAttempt attempt;
    int rc = sqlite3_open_v2(name.c_str(), &attempt.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        return Fail(attempt, rc, "open");
    }
    rc = sqlite3_extended_result_codes(attempt.db, 1);
    if (rc != SQLITE_OK) {
        return Fail(attempt, rc, "extended result codes");
    }
    // Other connections to this file (the analytics table's) hold it for short writes; a write
    // of ours that met one would otherwise fail at once and a credited coin would be lost.
    rc = sqlite3_busy_timeout(attempt.db, kBusyTimeoutMs);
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
    rc = sqlite3_exec(attempt.db, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(attempt, rc, "schema");
    }
    return attempt;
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
                                                          bool persistent, OpenFailure& failure,
                                                          std::string& reason) {
    OpenAttempt attempt = OpenDatabase(name);
    if (attempt.failed) {
        failure = attempt.damaged ? OpenFailure::Damaged : OpenFailure::Unavailable;
        reason = attempt.reason;
        return nullptr;
    }
    std::unique_ptr<PreferenceStore> store(
        new PreferenceStore(attempt.db, std::move(file), persistent));
    const int rc = store->Prepare();
    if (rc != SQLITE_OK) {
        failure = IsDamage(rc) ? OpenFailure::Damaged : OpenFailure::Unavailable;
        reason = "preparing statements: " + Describe(store->db_, rc);
        return nullptr;
    }
    failure = OpenFailure::None;
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file) {
    OpenFailure failure = OpenFailure::None;
    std::string reason;
    std::unique_ptr<PreferenceStore> store = TryOpen(file.string(), file, true, failure, reason);
    if (failure == OpenFailure::Damaged) {
        std::error_code error;
        const std::filesystem::path aside = MoveAside(file, error);
        if (aside.empty()) {
            Log::Line("prefs: " + file.string() + " is not a readable store (" + reason +
                      ") and could not be moved aside (" + error.message() +
                      "); using a store in memory, nothing will be saved");
            return OpenInMemory();
        }
        Log::Line("prefs: " + file.string() + " is not a readable store (" + reason +
                  "); moved it to " + aside.string() + " and started a fresh store");
        store = TryOpen(file.string(), file, true, failure, reason);
    }
    if (failure != OpenFailure::None) {
        Log::Line("prefs: cannot use " + file.string() + " (" + reason +
                  "); using a store in memory, nothing will be saved");
        return OpenInMemory();
    }
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    OpenFailure failure = OpenFailure::None;
    std::string reason;
    std::unique_ptr<PreferenceStore> store = TryOpen(":memory:", {}, false, failure, reason);
    if (!store) {
        Log::Line("prefs: cannot open a store in memory (" + reason +
                  "); preferences read as their defaults");
        store.reset(new PreferenceStore(nullptr, {}, false));
    }
    return store;
}

PreferenceStore::PreferenceStore(sqlite3* db, std::filesystem::path file, bool persistent)
    : db_(db), file_(std::move(file)), persistent_(persistent) {}

PreferenceStore::~PreferenceStore() {
    select_.reset();
    upsert_.reset();
    exists_.reset();
    deleteAll_.reset();
    entries_.reset();
    CloseDatabase(db_);
}

}  // namespace platform
