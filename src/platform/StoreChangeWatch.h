#pragma once

#include <array>
#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Tells whether anything may have changed a SQLite database since the last look, cheaply
// enough to ask before every read. Changes by any connection count, in this process or another.
//
// In write-ahead-log mode every commit rewrites the header of the log's shared index, which
// every connection to the file maps: comparing that header with the one seen last costs two
// small memory reads and no lock or system call. Where there is no such index (a store in
// memory, a rollback journal), SQLite's own `PRAGMA data_version` says the same, at the price
// of a read transaction. Writes made through the watched connection itself are not seen by
// data_version, so its owner must bring what it kept up to date whenever it writes, or forget it.
class StoreChangeWatch {
  public:
    // The connection must outlive the watch. `walMode` says whether it uses the write-ahead
    // log (journal_mode = WAL).
    StoreChangeWatch(sqlite3* db, bool walMode);
    ~StoreChangeWatch();
    StoreChangeWatch(const StoreChangeWatch&) = delete;
    StoreChangeWatch& operator=(const StoreChangeWatch&) = delete;

    // What the database looks like now, taken before reading so that a change made during the
    // read is caught by the next look.
    struct Mark {
        bool known = false;  // an unknown mark never equals another: read again
        // The index header, in the machine words it is read as.
        std::array<std::uint64_t, 6> walHeader{};
        std::int64_t dataVersion = 0;
        bool fromWalIndex = false;
        bool operator==(const Mark& other) const;
    };
    Mark Look();

    // Whether the watched connection's own commit of one transaction is all that changed the
    // database from `before`, taken while that transaction held the write lock, to `after`,
    // taken once it had committed: then what the connection knew at `before`, changed by its
    // own writes, is what the database holds at `after`. A commit by anyone else in between, or
    // a mark that cannot tell, answers false.
    static bool OnlyOwnCommitBetween(const Mark& before, const Mark& after);

    // Whether the log's shared index is being watched (for tests).
    bool watchesWalIndex() const { return walIndex_ != nullptr; }

  private:
    bool MapWalIndex();
    Mark LookAtWalIndex() const;
    Mark LookAtDataVersion();

    sqlite3* db_;
    bool walMode_;
    // The mapping starts on a page, so the header's words are aligned.
    const volatile std::uint64_t* walIndex_ = nullptr;
    sqlite3_stmt* dataVersion_ = nullptr;
    bool reportedFailure_ = false;
};

}  // namespace platform
