#include "platform/StoreChangeWatch.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

#include "platform/TempDir.h"

namespace {

using platform::StoreChangeWatch;
using test_support::TempDir;

// The assertion leaves only this function, so after a failed statement the calling test goes on
// with the failure recorded.
void Exec(sqlite3* db, const char* sql) {
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

// Owns one connection. Copying is deleted because two owners would close the same handle twice.
class Connection {
  public:
    explicit Connection(const std::string& name) {
        EXPECT_EQ(sqlite3_open(name.c_str(), &db_), SQLITE_OK);
    }
    // Closing fails while a prepared statement is still open on the connection. The watch is
    // declared after its connection and goes first, so this also notices a statement it left
    // behind.
    ~Connection() { EXPECT_EQ(sqlite3_close(db_), SQLITE_OK); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

// The watch must take the cheap way on a store in write-ahead-log mode, and still see every
// commit there, its own connection's included; elsewhere SQLite's data version serves.
TEST(StoreChangeWatchTest, WalIndexIsWatchedAndEveryCommitChangesTheMark) {
    TempDir dir("skyvolley-watch");
    const std::string file = (dir.Path() / "watched.sqlite").string();
    Connection watched(file);
    Exec(watched.get(), "PRAGMA journal_mode = WAL; CREATE TABLE t (v); INSERT INTO t VALUES (1)");
    StoreChangeWatch watch(watched.get(), true);

    const StoreChangeWatch::Mark first = watch.Look();
    EXPECT_TRUE(watch.watchesWalIndex());
    EXPECT_TRUE(first == watch.Look()) << "nothing changed, yet the mark moved";

    Connection other(file);
    Exec(other.get(), "UPDATE t SET v = 2");
    const StoreChangeWatch::Mark afterOther = watch.Look();
    EXPECT_FALSE(afterOther == first);

    // SQLite's data version does not move for commits of the connection that asks, so this check
    // passes only if the log index is really used.
    Exec(watched.get(), "UPDATE t SET v = 3");
    EXPECT_FALSE(watch.Look() == afterOther);

    // A read by anyone changes nothing.
    Exec(other.get(), "SELECT v FROM t");
    const StoreChangeWatch::Mark settled = watch.Look();
    EXPECT_TRUE(settled == watch.Look());
}

TEST(StoreChangeWatchTest, WithoutALogTheDataVersionSeesOtherConnections) {
    TempDir dir("skyvolley-watch");
    const std::string file = (dir.Path() / "journal.sqlite").string();
    Connection watched(file);
    Exec(watched.get(), "CREATE TABLE t (v); INSERT INTO t VALUES (1)");
    StoreChangeWatch watch(watched.get(), false);

    const StoreChangeWatch::Mark first = watch.Look();
    EXPECT_FALSE(watch.watchesWalIndex());
    EXPECT_TRUE(first == watch.Look());
    // The commit has to come from a second connection, as the data version reports only the
    // changes of others.
    Connection other(file);
    Exec(other.get(), "UPDATE t SET v = 2");
    EXPECT_FALSE(watch.Look() == first);
}

// The store keeps the rows it wrote itself across its commit only when the marks taken around
// that commit show nobody else's; a commit landing right after its own must not go unseen.
struct OwnCommitCase {
    const char* name;
    const char* setup;
    bool walMode;
};

class OwnCommitTest : public ::testing::TestWithParam<OwnCommitCase> {};

TEST_P(OwnCommitTest, IsToldApartFromAnotherConnectionsCommit) {
    TempDir dir("skyvolley-watch");
    const std::string file = (dir.Path() / "watched.sqlite").string();
    Connection watched(file);
    Exec(watched.get(), GetParam().setup);
    StoreChangeWatch watch(watched.get(), GetParam().walMode);
    static_cast<void>(watch.Look());  // the log's index is mapped from the second look on
    Connection other(file);

    const auto commitOwn = [&](const std::function<void()>& thenBeforeLooking) {
        Exec(watched.get(), "BEGIN IMMEDIATE");
        const StoreChangeWatch::Mark before = watch.Look();
        Exec(watched.get(), "UPDATE t SET v = v + 1");
        Exec(watched.get(), "COMMIT");
        thenBeforeLooking();
        return StoreChangeWatch::OnlyOwnCommitBetween(before, watch.Look());
    };
    EXPECT_TRUE(commitOwn([] {}));
    EXPECT_FALSE(commitOwn([&] { Exec(other.get(), "UPDATE t SET v = 0"); }));
    // Reads and checkpoints change no value.
    EXPECT_TRUE(commitOwn([&] {
        Exec(other.get(), "SELECT v FROM t");
        if (GetParam().walMode) {
            Exec(other.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
        }
    }));
    EXPECT_FALSE(StoreChangeWatch::OnlyOwnCommitBetween({}, watch.Look()));
}

const OwnCommitCase kOwnCommitCases[] = {
    {"log", "PRAGMA journal_mode = WAL; CREATE TABLE t (v); INSERT INTO t VALUES (1)", true},
    {"journal", "CREATE TABLE t (v); INSERT INTO t VALUES (1)", false},
};

INSTANTIATE_TEST_SUITE_P(Modes, OwnCommitTest, ::testing::ValuesIn(kOwnCommitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreChangeWatchTest, AnUnknownMarkNeverMatches) {
    // Comparing unequal even to itself makes a missing reading count as a change, so a caller
    // looks again instead of missing a commit.
    const StoreChangeWatch::Mark unknown;
    EXPECT_FALSE(unknown == unknown);
}

}  // namespace
