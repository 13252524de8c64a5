/*
 * Checks the key-value store behind Prefs against real SQLite files in a temporary place. Prefs
 * works on one current store that the tests close, reopen or replace, so a value read after Reopen
 * must have come from the file. Trouble is made from outside: a second connection holds the write
 * lock or edits rows, a forked process does the same, or the file is damaged while the store is
 * closed. The tests then look at return values, the kept values, the saving status and the
 * captured log lines. The last tests cover the choice of data folder.
 */
#include "platform/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "WebSkips.h"
#include "platform/DataDirectory.h"
#include "platform/TempPrefs.h"

namespace {

using platform::PreferenceStore;
using platform::Prefs;
using test_support::TempDir;
using test_support::TempPrefs;

// A file that cannot be opened reads as an empty string, so a comparison with expected bytes
// proves the file exists only when those bytes are not empty.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation drops whatever was there before, and the stream's destructor flushes the bytes before
// the function returns, so a reopened store meets the new content.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Works over a connection of its own, which creates the file when it is missing. The ASSERT macros
// leave only this function: after a failure the calling test still goes on, though it is marked as
// failed.
void RunSql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
}

class PreferenceStoreTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each test, so no test sees keys left by another.
    TempPrefs prefs;
};

TEST_F(PreferenceStoreTest, ValuesKeepTheirKindAndOtherKindsReadAsDefault) {
    EXPECT_TRUE(Prefs::SetString("name", "Ada"));
    EXPECT_TRUE(Prefs::SetInt("count", -7));

    EXPECT_EQ(Prefs::GetString("name"), "Ada");
    EXPECT_EQ(Prefs::GetInt("count", 3), -7);
    // The key exists but holds text, so the integer read gives the caller's default 3 instead of
    // converting or failing.
    EXPECT_EQ(Prefs::GetInt("name", 3), 3);
    EXPECT_EQ(Prefs::GetString("count", "none"), "none");
    EXPECT_EQ(Prefs::GetString("missing"), "");
    EXPECT_EQ(Prefs::GetInt("missing", 42), 42);
    EXPECT_TRUE(Prefs::HasKey("name"));
    EXPECT_FALSE(Prefs::HasKey("missing"));

    // A write replaces the value and its kind.
    EXPECT_TRUE(Prefs::SetInt("name", 5));
    EXPECT_EQ(Prefs::GetInt("name"), 5);
    EXPECT_EQ(Prefs::GetString("name", "gone"), "gone");
}

TEST_F(PreferenceStoreTest, DeleteKeyRemovesThatKeyOnlyAndAMissingKeyIsNoFailure) {
    ASSERT_TRUE(Prefs::SetString("run", "kept game"));
    ASSERT_TRUE(Prefs::SetInt("count", 3));
    EXPECT_TRUE(Prefs::DeleteKey("run"));
    EXPECT_FALSE(Prefs::HasKey("run"));
    EXPECT_EQ(Prefs::GetInt("count"), 3);
    // The key is already gone here. Deleting it again still returns true, because the wanted state
    // holds.
    EXPECT_TRUE(Prefs::DeleteKey("run"));
    EXPECT_TRUE(Prefs::DeleteKey("x' OR 1=1 --"));  // a key, never SQL
    EXPECT_EQ(Prefs::GetInt("count"), 3);
}

TEST_F(PreferenceStoreTest, TextIsStoredAsGivenNotAsSql) {
    // The length 37 is passed because the text has a zero byte after 32 characters; without it the
    // string would end there and the "tail" part would not be tested. Recount it when the text
    // changes.
    const std::string tricky = std::string("it's \"x\"'); DROP TABLE prefs; --\0tail", 37);
    ASSERT_TRUE(Prefs::SetString(tricky, tricky));
    EXPECT_EQ(Prefs::GetString(tricky), tricky);
    EXPECT_TRUE(Prefs::HasKey(tricky));
    EXPECT_FALSE(Prefs::HasKey(std::string_view(tricky).substr(0, 10)));
    // One entry shows both that the table survived the quoted DROP and that the prefix lookup
    // added nothing.
    EXPECT_EQ(Prefs::Entries().size(), 1u);
}

TEST_F(PreferenceStoreTest, EmptyTextIsStoredAsEmptyText) {
    // An empty string_view has a null data pointer, and SQLite binds a null text pointer as NULL.
    // The key must still end up holding text of length zero, which the unused "default" below
    // proves.
    ASSERT_TRUE(Prefs::SetString("blank", std::string_view{}));
    EXPECT_TRUE(Prefs::HasKey("blank"));
    EXPECT_EQ(Prefs::GetString("blank", "default"), "");
}

TEST_F(PreferenceStoreTest, ValuesLastAcrossReopen) {
    Prefs::SetString("UserModel", "{}");
    Prefs::SetInt("HighScore", 1234);
    prefs.Reopen();
    EXPECT_EQ(Prefs::GetString("UserModel"), "{}");
    EXPECT_EQ(Prefs::GetInt("HighScore"), 1234);
}

TEST_F(PreferenceStoreTest, EntriesListEveryKeySortedWithItsKind) {
    Prefs::SetInt("b", 2);
    Prefs::SetString("a", "text");
    Prefs::SetInt("B", -1);
    Prefs::SetString("a", "changed");

    using Kind = PreferenceStore::Kind;
    // Keys sort by byte value, so "B" comes before "a". Four writes give three entries, since the
    // second write to "a" replaces the first. The field that does not belong to the kind stays at
    // 0 or "".
    const std::vector<PreferenceStore::Entry> expected = {
        {"B", Kind::Int, -1, ""},
        {"a", Kind::Text, 0, "changed"},
        {"b", Kind::Int, 2, ""},
    };
    EXPECT_EQ(Prefs::Entries(), expected);
}

TEST_F(PreferenceStoreTest, DeleteAllEmptiesTheStore) {
    Prefs::SetInt("Audio", 1);
    Prefs::SetString("UserModel", "x");
    EXPECT_TRUE(Prefs::DeleteAll());
    EXPECT_TRUE(Prefs::Entries().empty());
    prefs.Reopen();
    EXPECT_FALSE(Prefs::HasKey("Audio"));
}

TEST_F(PreferenceStoreTest, IntegerTooWideForIntReadsAsDefault) {
    Prefs::Close();
    // 5000000000 does not fit a 32-bit int. Cutting it down would give 705032704, a believable but
    // wrong number, so the read must fall back to the default -1.
    RunSql(prefs.File(), "INSERT INTO prefs (key, value) VALUES ('wide', 5000000000)");
    prefs.Reopen();
    EXPECT_EQ(Prefs::GetInt("wide", -1), -1);
}

// Another connection holding the write lock, as a second program on the save would.
class WriteLock {
  public:
    explicit WriteLock(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.string().c_str(), &db_), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first
        // write and leave the store free to save.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Releasing here covers a test that returns early on a failed ASSERT, so the lock never
    // outlasts the test body.
    ~WriteLock() { Release(); }
    // A copy would commit and close the same connection a second time.
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    // Changes made while the lock is held have to go through this connection, as any other writer
    // would be refused.
    void Run(const char* sql) {
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    // Can be called more than once: the null pointer marks the connection as closed, so the
    // destructor does nothing after an explicit call.
    void Release() {
        if (db_ != nullptr) {
            // The commit must come before the close, because closing a connection with an open
            // transaction rolls it back and would lose what Run changed.
            Run("COMMIT");
            EXPECT_EQ(sqlite3_close(db_), SQLITE_OK);
            db_ = nullptr;
        }
    }

  private:
    sqlite3* db_ = nullptr;
};

TEST_F(PreferenceStoreTest, ALockedFileKeepsTheChangeInMemoryUntilAFrameCanWriteIt) {
    ASSERT_TRUE(Prefs::SetInt("PlayCount", 4));
    WriteLock lock(prefs.File());

    // False means "not in the file yet", not "refused": the next line already reads 5.
    EXPECT_FALSE(Prefs::SetInt("PlayCount", 5));
    EXPECT_EQ(Prefs::GetInt("PlayCount"), 5);
    EXPECT_TRUE(Prefs::Saving().saving) << "one attempt meeting a lock may be a passing moment";
    EXPECT_FALSE(Prefs::Flush());
    EXPECT_FALSE(Prefs::Saving().saving) << "the next frame's retry found it locked as well";
    EXPECT_EQ(Prefs::Saving().reason, "another program is using the save file");
    EXPECT_FALSE(Prefs::Flush());
    EXPECT_EQ(prefs.LinesContaining("cannot save"), 1u) << "one line, not one per attempt";

    lock.Release();
    EXPECT_TRUE(Prefs::Flush());
    EXPECT_TRUE(Prefs::Saving().saving);
    EXPECT_EQ(prefs.LinesContaining("saving again"), 1u);
    // Reopening drops what was held in memory, so the 5 read next can only come from the file.
    prefs.Reopen();
    EXPECT_EQ(Prefs::GetInt("PlayCount"), 5);
}

TEST_F(PreferenceStoreTest, ChangesKeptInMemoryAreMadeAgainOnWhatTheFileHoldsThen) {
    ASSERT_TRUE(Prefs::SetInt("Coin", 50));
    // The coin is read inside the transaction, so running the same change again later adds to
    // whatever value is there then.
    const auto addCoin = [] {
        Prefs::Transaction([] { Prefs::SetInt("Coin", Prefs::GetInt("Coin") + 1); });
    };
    WriteLock lock(prefs.File());
    addCoin();
    addCoin();
    EXPECT_EQ(Prefs::GetInt("Coin"), 52);
    // Meanwhile the other program credits its own coins.
    lock.Run("UPDATE prefs SET value = value + 10 WHERE key = 'Coin'");
    lock.Release();

    addCoin();  // waits behind the others for the next frame
    EXPECT_TRUE(Prefs::Flush());
    prefs.Reopen();
    // The file held 50, the other program made it 60, and the three coins added on top give 63.
    // Writing the remembered totals instead would give 53 and lose the other program's ten.
    EXPECT_EQ(Prefs::GetInt("Coin"), 63);
}

TEST_F(PreferenceStoreTest, ManyChangesKeptInMemoryAreFoldedWithoutLosingAny) {
    WriteLock lock(prefs.File());
    // Every round makes two changes, so the number waiting goes far past the limit. The 768
    // expected below is three times kMaxUnsavedChanges and has to follow if that constant changes.
    for (int coin = 1; coin <= 3 * static_cast<int>(PreferenceStore::kMaxUnsavedChanges); ++coin) {
        Prefs::Transaction([] { Prefs::SetInt("Coin", Prefs::GetInt("Coin") + 1); });
        Prefs::SetString("key" + std::to_string(coin % 7), std::to_string(coin));
    }
    EXPECT_EQ(Prefs::GetInt("Coin"), 768);
    lock.Release();
    ASSERT_TRUE(Prefs::Flush());
    prefs.Reopen();
    EXPECT_EQ(Prefs::GetInt("Coin"), 768);
    // 763 is 7 * 109, the last round up to 768 whose remainder by 7 is zero. The eight entries are
    // key0 to key6 and "Coin".
    EXPECT_EQ(Prefs::GetString("key0"), "763");
    EXPECT_EQ(Prefs::Entries().size(), 8u);
}

// Reads are served from what was read before while the file is unchanged; every change made
// behind the store's back, by another connection or another process, must still show at once.
struct BehindTheBackCase {
    // Becomes part of the test name with its spaces turned into underscores, so it must be unique
    // in the table.
    const char* name;
    // May hold several statements separated by semicolons; sqlite3_exec runs them in order.
    const char* sql;
    const char* expectedName;  // the key "name" as read afterwards ("" when gone)
    int expectedCount;         // the key "count" as read afterwards (default -1)
};

// Every row starts from name "Ada" and count 5, so a field the SQL leaves alone is expected to
// keep that value.
const BehindTheBackCase kBehindTheBack[] = {
    {"text replaced", "UPDATE prefs SET value = 'Grace' WHERE key = 'name'", "Grace", 5},
    {"integer replaced", "UPDATE prefs SET value = 6 WHERE key = 'count'", "Ada", 6},
    {"key deleted", "DELETE FROM prefs WHERE key = 'name'", "", 5},
    {"kind changed", "UPDATE prefs SET value = 'many' WHERE key = 'count'", "Ada", -1},
    // After a full checkpoint the next write starts the log afresh, from its first frame.
    {"written after a checkpoint",
     "PRAGMA wal_checkpoint(TRUNCATE); UPDATE prefs SET value = 'Lin' WHERE key = 'name'", "Lin",
     5},
    {"everything deleted", "DELETE FROM prefs", "", -1},
};

class BehindTheBackTest : public ::testing::TestWithParam<BehindTheBackCase> {
  protected:
    // Puts the starting values in place and reads them twice, so that the second round can be
    // answered from what the first one kept.
    void ReadTwice() {
        ASSERT_TRUE(Prefs::SetString("name", "Ada"));
        ASSERT_TRUE(Prefs::SetInt("count", 5));
        // Taken after the two writes, so that a later difference cannot be blamed on them.
        readAt_ = Prefs::Current().ReadsVersion();
        // An empty version would differ from any real one and let the inequality in ExpectSeen
        // pass without proving anything.
        ASSERT_TRUE(readAt_.has_value());
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(Prefs::GetString("name"), "Ada");
            ASSERT_EQ(Prefs::GetInt("count", -1), 5);
        }
        ASSERT_EQ(Prefs::Current().ReadsVersion(), readAt_) << "reads alone change nothing";
    }
    void ExpectSeen(const BehindTheBackCase& change) {
        // What a reader made of the values before (the parsed record) must not be reused.
        const std::optional<std::uint64_t> now = Prefs::Current().ReadsVersion();
        // The version is asked for before any value is read, so it has to notice the outside
        // change by itself.
        EXPECT_NE(now, readAt_);
        EXPECT_EQ(Prefs::GetString("name"), change.expectedName);
        EXPECT_EQ(Prefs::HasKey("name"), std::string(change.expectedName) != "");
        EXPECT_EQ(Prefs::GetInt("count", -1), change.expectedCount);
        // And the store's own next write is read back too.
        ASSERT_TRUE(Prefs::SetString("name", "Mae"));
        EXPECT_NE(Prefs::Current().ReadsVersion(), now);
        EXPECT_EQ(Prefs::GetString("name"), "Mae");
    }

    TempPrefs prefs;
    std::optional<std::uint64_t> readAt_;
};

TEST_P(BehindTheBackTest, ChangeByAnotherConnectionIsSeen) {
    ReadTwice();
    RunSql(prefs.File(), GetParam().sql);
    ExpectSeen(GetParam());
}

TEST_P(BehindTheBackTest, ChangeByAnotherProcessIsSeen) {
    SKIP_IN_WEB_BUILD("it forks the process that changes the store");
    ReadTwice();
    // The path is copied into a string before the fork, so the child starts with it ready.
    const std::string file = prefs.File().string();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Only async-signal-safe ways out of the child: no test machinery runs here.
        sqlite3* db = nullptr;
        // The wait of up to two seconds lets the child get past a short lock instead of failing at
        // once.
        const bool done = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                          sqlite3_busy_timeout(db, 2000) == SQLITE_OK &&
                          sqlite3_exec(db, GetParam().sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        // _exit skips destructors and exit handlers, so the child neither reports test results nor
        // closes the store it inherited from the parent. The code is 0 only if the SQL and the
        // close both worked.
        _exit(sqlite3_close(db) == SQLITE_OK && done ? 0 : 1);
    }
    int status = 0;
    // Waiting for the child guarantees that its change is finished before the parent reads.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process failed";
    ExpectSeen(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Changes, BehindTheBackTest, ::testing::ValuesIn(kBehindTheBack),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// Each case leaves a file at the store's path that is no store of ours.
struct DamagedCase {
    // Used unchanged as the test name, so only letters and digits will do.
    const char* name;
    // Called while the store is closed, with the path at which the store will be reopened.
    std::function<void(const std::filesystem::path&)> damage;
};

// Builds a store with 300 values of 100 characters, about 30000 bytes, so that half of the file
// still leaves out a good part of the content. The inner block ends the store before its bytes are
// read.
std::string ValidStoreBytes(const std::filesystem::path& scratchDir) {
    const std::filesystem::path file = scratchDir / "valid.sqlite";
    {
        auto store = PreferenceStore::Open(file);
        for (int i = 0; i < 300; ++i) {
            store->SetString("key" + std::to_string(i), std::string(100, 'v'));
        }
    }
    return ReadBytes(file);
}

class DamagedStoreTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideLoggedOnceAndReplacedByAFreshStore) {
    TempPrefs prefs;
    Prefs::Close();
    GetParam().damage(prefs.File());
    // Remembered before the reopen, since the store is expected to move this file away.
    const std::string damagedBytes = ReadBytes(prefs.File());
    prefs.ClearLog();

    PreferenceStore& store = prefs.Reopen();

    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.Entries().empty());
    const auto aside = PreferenceStore::DamagedName(prefs.File(), 1);
    // Compared inside EXPECT_TRUE so that a mismatch does not print kilobytes of binary data.
    EXPECT_TRUE(ReadBytes(aside) == damagedBytes) << "the damaged file was changed";
    ASSERT_EQ(prefs.LogLines().size(), 1u);
    EXPECT_NE(prefs.LogLines()[0].find(aside.string()), std::string::npos) << prefs.LogLines()[0];

    ASSERT_TRUE(Prefs::SetInt("SessionCount", 1));
    prefs.Reopen();
    EXPECT_EQ(Prefs::GetInt("SessionCount"), 1);

    // A second damaged file never replaces the first one kept aside.
    Prefs::Close();
    GetParam().damage(prefs.File());
    prefs.Reopen();
    EXPECT_TRUE(ReadBytes(aside) == damagedBytes) << "the damaged file was changed";
    EXPECT_TRUE(std::filesystem::exists(PreferenceStore::DamagedName(prefs.File(), 2)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStoreTest,
    ::testing::Values(DamagedCase{"GarbageBytes",
                                  [](const std::filesystem::path& file) {
                                      // The content does not begin with the SQLite header text, so
                                      // SQLite cannot take it for a database.
                                      WriteBytes(file,
                                                 std::string(4096, '\x5a') + "not a database");
                                  }},
                      DamagedCase{"TruncatedHeader",
                                  [](const std::filesystem::path& file) {
                                      TempDir scratch;
                                      // 50 bytes is less than the 100-byte header with which every
                                      // SQLite file begins.
                                      WriteBytes(file,
                                                 ValidStoreBytes(scratch.Path()).substr(0, 50));
                                  }},
                      DamagedCase{"TruncatedToHalf",
                                  [](const std::filesystem::path& file) {
                                      TempDir scratch;
                                      const std::string bytes = ValidStoreBytes(scratch.Path());
                                      // The header stays whole here, but pages it counts on are
                                      // missing.
                                      WriteBytes(file, bytes.substr(0, bytes.size() / 2));
                                  }},
                      DamagedCase{"ForeignTableLayout",
                                  [](const std::filesystem::path& file) {
                                      // The old store has to go first, or CREATE TABLE would fail
                                      // on the existing prefs table. The result is a sound
                                      // database with the right table name and the wrong columns.
                                      std::filesystem::remove(file);
                                      RunSql(file, "CREATE TABLE prefs (id INTEGER, blob BLOB)");
                                  }}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST(PreferenceStoreFallbackTest, UnusablePathRunsFromMemoryAndTouchesNothing) {
    TempPrefs prefs;
    Prefs::Close();
    // A folder where the file should be: it cannot be opened, and it is not damage to move.
    const std::filesystem::path blocked = prefs.Dir() / "blocked.sqlite";
    std::filesystem::create_directory(blocked);
    prefs.ClearLog();

    PreferenceStore& store = Prefs::Open(blocked);

    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(prefs.LinesContaining("in memory"), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_FALSE(std::filesystem::exists(PreferenceStore::DamagedName(blocked, 1)));
    EXPECT_FALSE(Prefs::SetInt("HighScore", 9));
    EXPECT_EQ(Prefs::GetInt("HighScore"), 9);
    // The extra parentheses keep the macro from splitting the braced value at its comma.
    EXPECT_EQ(Prefs::Saving(), (PreferenceStore::SavingStatus{
                                   false, "blocked.sqlite is a folder, not a save file"}));
}

TEST(PreferenceStoreFallbackTest, UseBeforeOpenIsLoggedAndServedFromMemory) {
    TempPrefs prefs;
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("Audio", 3), 3);
    EXPECT_EQ(prefs.LinesContaining("before Prefs::Open"), 1u);
    EXPECT_FALSE(Prefs::Current().IsPersistent());
}

TEST(DataDirectoryTest, OverrideIsCreatedWhenMissing) {
    TempDir root;
    // Two levels are missing, so creating just the last folder would not be enough.
    const std::filesystem::path wanted = root.Path() / "a" / "b";
    EXPECT_EQ(platform::DataDirectory("someapp", wanted), wanted);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));
}

TEST(DataDirectoryTest, OverrideThatIsAFileIsRefused) {
    TempPrefs prefs;
    const std::filesystem::path file = prefs.Dir() / "plain-file";
    WriteBytes(file, "x");
    EXPECT_EQ(platform::DataDirectory("someapp", file), std::nullopt);
    EXPECT_EQ(prefs.LinesContaining("plain-file"), 1u);
}

TEST(DataDirectoryTest, DefaultIsTheUsersAppFolder) {
    SKIP_IN_WEB_BUILD(
        "in a page SDL keeps the folder in its own file system, not under XDG_DATA_HOME");
    TempDir root;
    const char* previous = getenv("XDG_DATA_HOME");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::optional<std::string> saved =
        previous ? std::optional<std::string>(previous) : std::nullopt;
    ASSERT_EQ(setenv("XDG_DATA_HOME", root.Path().c_str(), 1), 0);

    const std::optional<std::filesystem::path> dir = platform::DataDirectory("someapp");

    // The variable is put back before the first check on the result, since a failed ASSERT returns
    // from the test and would leave the changed value to later tests.
    if (saved) {
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    ASSERT_TRUE(dir.has_value());
    // Both sides are resolved, as the temporary folder may be reached through a symbolic link.
    EXPECT_EQ(std::filesystem::weakly_canonical(*dir),
              std::filesystem::weakly_canonical(root.Path() / "someapp"));
    EXPECT_TRUE(std::filesystem::is_directory(*dir));
}

}  // namespace
