// The services' connection to the store file keeps its statements compiled between uses; a use
// must still leave nothing open on the file and see what other connections wrote.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>

#include "platform/TempPrefs.h"
#include "platform/services/ServiceDatabase.h"

namespace platform {
namespace {

class ServiceDatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        database = ServiceDatabase::Open(prefs.File());
        ASSERT_NE(database, nullptr);
        ASSERT_TRUE(database->Execute("CREATE TABLE IF NOT EXISTS t (k TEXT PRIMARY KEY, n INT)"));
        ASSERT_EQ(sqlite3_open_v2(prefs.File().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(other); }

    std::int64_t Count() {
        const auto rows = database->Query("SELECT count(*) FROM t WHERE n >= ?1", {0});
        return rows.empty() ? -1 : ServiceDatabase::Int(rows.front().front());
    }
    // A checkpoint that empties the log waits for no reader; one still open on an old snapshot
    // makes it report busy.
    bool LogCanBeEmptied() {
        int busy = -1;
        sqlite3_stmt* checkpoint = nullptr;
        if (sqlite3_prepare_v2(other, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &checkpoint,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(checkpoint) == SQLITE_ROW) {
            busy = sqlite3_column_int(checkpoint, 0);
        }
        sqlite3_finalize(checkpoint);
        return busy == 0;
    }

    test_support::TempPrefs prefs;
    std::unique_ptr<ServiceDatabase> database;
    sqlite3* other = nullptr;
};

TEST_F(ServiceDatabaseTest, AKeptStatementSeesEveryWriteAndHoldsNothingOpen) {
    EXPECT_EQ(Count(), 0);
    ASSERT_EQ(sqlite3_exec(other, "INSERT INTO t VALUES ('a', 1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(Count(), 1);  // the same compiled query, a fresh snapshot
    EXPECT_TRUE(LogCanBeEmptied());

    ASSERT_TRUE(database->Execute("INSERT INTO t VALUES (?1, ?2)", {std::string("b"), 2}));
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(LogCanBeEmptied());
}

TEST_F(ServiceDatabaseTest, AFailedStatementCanRunAgainWithOtherValues) {
    ASSERT_TRUE(database->Execute("INSERT INTO t VALUES (?1, ?2)", {std::string("a"), 1}));
    // The same key again breaks the primary key: the use fails, the statement stays usable.
    EXPECT_FALSE(database->Execute("INSERT INTO t VALUES (?1, ?2)", {std::string("a"), 1}));
    EXPECT_TRUE(database->Execute("INSERT INTO t VALUES (?1, ?2)", {std::string("b"), 2}));
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(LogCanBeEmptied());
    // Text that is no statement at all fails each time, and is not kept.
    EXPECT_FALSE(database->Execute("NOT SQL"));
    EXPECT_FALSE(database->Execute("NOT SQL"));
}

}  // namespace
}  // namespace platform
