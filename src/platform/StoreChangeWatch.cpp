#include "platform/StoreChangeWatch.h"

#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <cstring>

#include "platform/Log.h"
#include "platform/PreferenceSql.h"

namespace platform {

namespace {

// The log's shared index begins with two copies of its 48-byte header; a writer updates the
// second copy, then the first, so a reader that finds them equal has seen a whole header. Read
// word by word: the look runs before every read of the store, several times a frame.
constexpr std::size_t kWalHeaderWords = 48 / sizeof(std::uint64_t);
// The first region of the index, the one holding the header, as SQLite maps it.
constexpr int kWalIndexRegionBytes = 32768;

}  // namespace

bool StoreChangeWatch::Mark::operator==(const Mark& other) const {
    return known && other.known && fromWalIndex == other.fromWalIndex &&
           walHeader == other.walHeader && dataVersion == other.dataVersion;
}

namespace {

// The header's change counter, which every commit raises by one (a checkpoint or a restart of
// the log leaves it as it is): the 32-bit word at byte 8, in the machine's byte order.
std::uint32_t CommitCounter(const StoreChangeWatch::Mark& mark) {
    std::uint32_t counter = 0;
    std::memcpy(&counter, reinterpret_cast<const std::uint8_t*>(mark.walHeader.data()) + 8,
                sizeof counter);
    return counter;
}

}  // namespace

bool StoreChangeWatch::OnlyOwnCommitBetween(const Mark& before, const Mark& after) {
    if (!before.known || !after.known || before.fromWalIndex != after.fromWalIndex) {
        return false;
    }
    if (before.fromWalIndex) {
        return CommitCounter(after) == CommitCounter(before) + 1;
    }
    // The data version moves for other connections' commits only.
    return after.dataVersion == before.dataVersion;
}

StoreChangeWatch::StoreChangeWatch(sqlite3* db, bool walMode) : db_(db), walMode_(walMode) {}

StoreChangeWatch::~StoreChangeWatch() {
    // Finalize repeats the last step's error, which the look that ran it has handled.
    static_cast<void>(sqlite3_finalize(dataVersion_));
}

StoreChangeWatch::Mark StoreChangeWatch::Look() {
    if (walMode_ && (walIndex_ != nullptr || MapWalIndex())) {
        return LookAtWalIndex();
    }
    return LookAtDataVersion();
}

// The index is the one the connection itself maps (SQLite keeps it mapped while the connection
// is open), reached through the database file's own shared-memory method.
bool StoreChangeWatch::MapWalIndex() {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr || file->pMethods->iVersion < 2 ||
        file->pMethods->xShmMap == nullptr) {
        walMode_ = false;
        return false;
    }
    volatile void* region = nullptr;
    const int rc = file->pMethods->xShmMap(file, 0, kWalIndexRegionBytes, 0, &region);
    if (rc != SQLITE_OK || region == nullptr) {
        // Not mapped yet (no read has opened the log): ask SQLite this time, map it next time.
        return false;
    }
    walIndex_ = static_cast<const volatile std::uint64_t*>(region);
    return true;
}

StoreChangeWatch::Mark StoreChangeWatch::LookAtWalIndex() const {
    Mark mark;
    std::array<std::uint64_t, kWalHeaderWords> second{};
    for (std::size_t i = 0; i < kWalHeaderWords; ++i) {
        mark.walHeader[i] = walIndex_[i];
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    for (std::size_t i = 0; i < kWalHeaderWords; ++i) {
        second[i] = walIndex_[kWalHeaderWords + i];
    }
    // Copies that differ are a write under way: unknown, so the next read goes to the store.
    mark.known = mark.walHeader == second;
    mark.fromWalIndex = true;
    return mark;
}

StoreChangeWatch::Mark StoreChangeWatch::LookAtDataVersion() {
    Mark mark;
    if (dataVersion_ == nullptr) {
        const int rc = sqlite3_prepare_v3(db_, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT,
                                          &dataVersion_, nullptr);
        if (rc != SQLITE_OK) {
            if (!reportedFailure_) {
                Log::Line("prefs: cannot watch the store for changes, every read goes to it: " +
                          prefs_sql::Describe(db_, rc));
                reportedFailure_ = true;
            }
            dataVersion_ = nullptr;
            return mark;
        }
    }
    if (sqlite3_step(dataVersion_) == SQLITE_ROW) {
        mark.dataVersion = sqlite3_column_int64(dataVersion_, 0);
        mark.known = true;
    }
    static_cast<void>(sqlite3_reset(dataVersion_));
    return mark;
}

}  // namespace platform
