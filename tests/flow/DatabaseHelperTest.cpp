/*
 * Checks what DatabaseHelper returns against the exact text it keeps in a temporary preference
 * store. Most tests put a text or record under "UserModel", call the helper, then read the store
 * back through Prefs and look at the log, so a repair that leaves no trace, or happens twice,
 * shows up. Damaged texts run through one shared parameterised check. The last two tests start a
 * separate writer program on the same folder, with the parent's store closed before the fork and
 * reopened afterwards. The cannon catalogue is set through static calls, so a test that sets one
 * puts an empty one back.
 */
#include "flow/DatabaseHelper.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "WebSkips.h"
#include "platform/PreferenceStore.h"
#include "platform/TempPrefs.h"

namespace {

using platform::Prefs;
using skyvolley::DatabaseHelper;
using skyvolley::UserModel;

// Compared character for character with the stored text, so member order and number form (1.0, not
// 1) count. The damaged cases also cut their truncated text from it.
constexpr const char* kFirstLoginText =
    R"({"Items":[{"Coin":50,"Gem1":0,"Gem2":0,"Gem3":0,"Gem4":0,"ActiveCannon":1,)"
    R"("HaveCannons":[1],"SoundMusic":1.0,"SoundEffect":1.0,"EffectsOpen":true,)"
    R"("AutoSpeedButtonClick":false,"Background3d":false}]})";

class DatabaseHelperTest : public ::testing::Test {
  protected:
    test_support::TempPrefs prefs;
};

TEST_F(DatabaseHelperTest, FreshInstallStoresTheFirstLoginTextAndCountsLaunchesAndPlays) {
    EXPECT_EQ(DatabaseHelper::GetUserModel(), std::nullopt);

    DatabaseHelper::CheckFirstLogin();
    DatabaseHelper::IncrementSessionCount();

    EXPECT_EQ(Prefs::GetString("UserModel"), kFirstLoginText);
    EXPECT_EQ(Prefs::GetInt("SessionCount"), 1);
    EXPECT_EQ(DatabaseHelper::GetPlayCount(), 0);
    DatabaseHelper::IncrementPlayCount();
    EXPECT_EQ(Prefs::GetInt("PlayCount"), 1);
    EXPECT_EQ(DatabaseHelper::GetSessionCount(), 1);
    // An empty log shows that a missing record is not treated as a damaged one.
    EXPECT_TRUE(prefs.LogLines().empty());
}

TEST_F(DatabaseHelperTest, CheckFirstLoginLeavesAStoredRecordAlone) {
    UserModel model = DatabaseHelper::FirstLoginRecord();
    // Values that differ from the first-login ones, so an overwrite would change the text compared
    // below.
    model.Coin = 3;
    model.Gem4 = 12;
    DatabaseHelper::SetUserModel(model);
    const std::string before = Prefs::GetString("UserModel");

    DatabaseHelper::CheckFirstLogin();

    EXPECT_EQ(Prefs::GetString("UserModel"), before);
}

TEST_F(DatabaseHelperTest, RecordIsWrittenInMemberOrderAndReadsBackTheSame) {
    UserModel model;
    model.Coin = -10;
    model.Gem1 = 1;
    model.Gem2 = 2;
    model.Gem3 = 3;
    // The largest int has to appear with all its digits, 2147483647, which a detour through float
    // would round.
    model.Gem4 = INT_MAX;
    model.ActiveCannon = 3;
    // Deliberately unsorted: the list must keep its order both in the text and when read back.
    model.HaveCannons = {1, 3, 2};
    // 0.3f has no exact binary form. The text must still say 0.3 rather than the longer digits of
    // the value widened to double, and must read back as the same float.
    model.SoundMusic = 0.3f;
    model.SoundEffect = 0.5f;
    model.EffectsOpen = false;
    model.AutoSpeedButtonClick = true;
    model.Background3d = true;

    DatabaseHelper::SetUserModel(model);

    EXPECT_EQ(Prefs::GetString("UserModel"),
              R"({"Items":[{"Coin":-10,"Gem1":1,"Gem2":2,"Gem3":3,"Gem4":2147483647,)"
              R"("ActiveCannon":3,"HaveCannons":[1,3,2],"SoundMusic":0.3,"SoundEffect":0.5,)"
              R"("EffectsOpen":false,"AutoSpeedButtonClick":true,"Background3d":true}]})");
    EXPECT_EQ(DatabaseHelper::GetUserModel(), model);
    EXPECT_TRUE(prefs.LogLines().empty());
}

TEST_F(DatabaseHelperTest, EveryReadSeesTheTextStoredNowEvenWrittenBehindItsBack) {
    DatabaseHelper::CheckFirstLogin();
    ASSERT_EQ(DatabaseHelper::GetCoin(), 50);
    std::string text = Prefs::GetString("UserModel");
    // The 9 characters of "Coin":50 are swapped for as many new ones and the rest of the record
    // stays valid. Had the piece not been found, replace would throw and fail the test.
    text.replace(text.find("\"Coin\":50"), 9, "\"Coin\":77");
    Prefs::SetString("UserModel", text);
    EXPECT_EQ(DatabaseHelper::GetCoin(), 77);
    // Damaged text is never served from an earlier read either.
    Prefs::SetString("UserModel", "{\"Items\":[]}");
    // 50 is the first-login balance; 77 here would mean the last good record was served in place
    // of the damaged text.
    EXPECT_EQ(DatabaseHelper::GetCoin(), 50);
    EXPECT_EQ(Prefs::GetString("UserModel.unreadable"), "{\"Items\":[]}");
}

// Uses a connection of its own, so the change reaches the file without passing through Prefs. The
// ASSERT lines need a void function, and a failing one leaves only this function, not the calling
// test.
void RunSql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

// The record read last is reused while the store is unchanged, so each way the store can change
// under it must show at the next read.
TEST_F(DatabaseHelperTest, TheRecordReadLastIsNeverServedAfterTheStoreChanged) {
    DatabaseHelper::CheckFirstLogin();
    ASSERT_EQ(DatabaseHelper::GetCoin(), 50);

    RunSql(prefs.File(), "UPDATE prefs SET value = replace(value, '\"Coin\":50', '\"Coin\":60')");
    EXPECT_EQ(DatabaseHelper::GetCoin(), 60) << "written by another connection";

    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(prefs.File().c_str(), &locker), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, so the
    // credit below cannot reach the file until the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    DatabaseHelper::AddCoin(1);
    EXPECT_TRUE(Prefs::Current().HasUnsavedChanges());
    EXPECT_EQ(DatabaseHelper::GetCoin(), 61) << "kept in memory while the file is locked";
    ASSERT_EQ(sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_close(locker), SQLITE_OK);
    // With the lock gone the pending 61 goes to the file, where the SQL edit further down has to
    // find it.
    ASSERT_TRUE(Prefs::Flush());
    EXPECT_EQ(DatabaseHelper::GetCoin(), 61);

    Prefs::Close();
    RunSql(prefs.File(), "UPDATE prefs SET value = replace(value, '\"Coin\":61', '\"Coin\":70')");
    prefs.Reopen();
    EXPECT_EQ(DatabaseHelper::GetCoin(), 70) << "changed while the store was closed";

    DatabaseHelper::ChangeUserModel([](UserModel& model) {
        model.HaveCannons = {1, 2};
        model.ActiveCannon = 2;
    });
    ASSERT_EQ(DatabaseHelper::GetUserModel()->ActiveCannon, 2);
    // The stored text does not change here, only the catalogue, so reuse of the last record must
    // depend on both. Cannon 2 is not in {1}, and the owned cannon 1 takes its place.
    DatabaseHelper::SetCannonCatalogue({1});
    EXPECT_EQ(DatabaseHelper::GetUserModel()->ActiveCannon, 1) << "a catalogue without it";
    // A catalogue of {1} left behind would spoil later tests in the same process, such as the
    // damaged case that expects cannons 2 and 5 to be accepted.
    DatabaseHelper::SetCannonCatalogue({});
}

TEST_F(DatabaseHelperTest, EmptyTextMeansNoRecord) {
    Prefs::SetString("UserModel", "");
    EXPECT_EQ(DatabaseHelper::GetUserModel(), std::nullopt);
    DatabaseHelper::CheckFirstLogin();
    EXPECT_EQ(Prefs::GetString("UserModel"), kFirstLoginText);
}

TEST_F(DatabaseHelperTest, SpendingMayGoBelowZero) {
    DatabaseHelper::CheckFirstLogin();
    DatabaseHelper::AddCoin(-30);
    EXPECT_EQ(DatabaseHelper::GetCoin(), 20);
    // 20 - 30 is stored as -10: the spending is neither refused nor stopped at 0.
    DatabaseHelper::AddCoin(-30);
    EXPECT_EQ(DatabaseHelper::GetCoin(), -10);
}

TEST_F(DatabaseHelperTest, EachGemAddTouchesOnlyItsOwnBalance) {
    DatabaseHelper::CheckFirstLogin();
    // Each amount has a different size, so one that lands on the wrong balance cannot go
    // unnoticed. Gem2 ends at 20 - 5 = 15.
    DatabaseHelper::AddGem1(1);
    DatabaseHelper::AddGem2(20);
    DatabaseHelper::AddGem3(300);
    DatabaseHelper::AddGem4(4000);
    DatabaseHelper::AddGem2(-5);

    EXPECT_EQ(DatabaseHelper::GetGem1(), 1);
    EXPECT_EQ(DatabaseHelper::GetGem2(), 15);
    EXPECT_EQ(DatabaseHelper::GetGem3(), 300);
    EXPECT_EQ(DatabaseHelper::GetGem4(), 4000);
    EXPECT_EQ(DatabaseHelper::GetCoin(), 50);
}

TEST_F(DatabaseHelperTest, BalancesStopAtThe32BitLimitsInsteadOfWrappingRound) {
    DatabaseHelper::CheckFirstLogin();
    // 50 + INT_MAX does not fit in an int, so the balance stays at INT_MAX.
    DatabaseHelper::AddCoin(INT_MAX);
    EXPECT_EQ(DatabaseHelper::GetCoin(), INT_MAX);
    // 0 + INT_MIN still fits exactly; it is the next -1 that would pass the lower limit.
    DatabaseHelper::AddGem1(INT_MIN);
    DatabaseHelper::AddGem1(-1);
    EXPECT_EQ(DatabaseHelper::GetGem1(), INT_MIN);
}

TEST_F(DatabaseHelperTest, AddingBeforeAnyRecordExistsStartsFromTheFirstLoginRecord) {
    DatabaseHelper::AddCoin(5);
    // The 50 coins of the first-login record plus the 5 added, although CheckFirstLogin was never
    // called.
    EXPECT_EQ(DatabaseHelper::GetCoin(), 55);
    EXPECT_EQ(prefs.LinesContaining("UserModel"), 1u);
}

TEST_F(DatabaseHelperTest, WrapperConvertsAnyElementType) {
    EXPECT_EQ(DatabaseHelper::ToJson(std::vector<int>{3, 1}), R"({"Items":[3,1]})");
    EXPECT_EQ(DatabaseHelper::FromJson<int>(R"({"Items":[3,1]})"), (std::vector<int>{3, 1}));
    // Ties FirstLoginRecord to the literal text above, so changing one without the other fails
    // here.
    EXPECT_EQ(DatabaseHelper::FromJson<UserModel>(kFirstLoginText),
              std::vector<UserModel>{DatabaseHelper::FirstLoginRecord()});
    // FromJson is strict: cut-off text and a record with missing members both throw. Filling gaps
    // with first-login values belongs to GetUserModel, as the MissingMembers case below shows.
    EXPECT_THROW(DatabaseHelper::FromJson<int>("{\"Items\":[1,"), platform::Json::exception);
    EXPECT_THROW(DatabaseHelper::FromJson<UserModel>(R"({"Items":[{"Coin":1}]})"),
                 platform::Json::exception);
}

// A stored text the game cannot use as it stands, and the record it must be read as.
struct UnreadableCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::string text;
    UserModel expected;
};

// Expected records are written as differences from the first-login record. The parameter is a
// plain function pointer, so only lambdas without captures can be passed.
UserModel FirstLoginWith(void (*change)(UserModel&)) {
    UserModel model = DatabaseHelper::FirstLoginRecord();
    change(model);
    return model;
}

// The first five texts hold no usable record and give the whole first-login record. The others
// hold one, and there each good member is kept while a bad or missing one falls back alone: a Coin
// of 5000000000 exceeds an int and becomes 50, yet Gem3 beside it stays 2.
std::vector<UnreadableCase> UnreadableCases() {
    const UserModel firstLogin = DatabaseHelper::FirstLoginRecord();
    return {
        {"EmptyItems", R"({"Items":[]})", firstLogin},
        {"Truncated", std::string(kFirstLoginText).substr(0, 60), firstLogin},
        {"Garbage", "\x01\xffnot json at all{{", firstLogin},
        {"TopLevelArray", "[1,2,3]", firstLogin},
        {"ItemsNotRecords", R"({"Items":[7]})", firstLogin},
        {"WrongTypeMember",
         R"({"Items":[{"Coin":"lots","Gem1":7,"Gem2":0,"Gem3":0,"Gem4":0,"ActiveCannon":1,)"
         R"("HaveCannons":[1],"SoundMusic":0.5,"SoundEffect":1.0,"EffectsOpen":true,)"
         R"("AutoSpeedButtonClick":false,"Background3d":false}]})",
         FirstLoginWith([](UserModel& m) {
             // The Coin text "lots" falls back to 50, but the good members on either side of it
             // survive.
             m.Gem1 = 7;
             m.SoundMusic = 0.5f;
         })},
        {"IntegerTooWide", R"({"Items":[{"Coin":5000000000,"Gem3":2}]})",
         FirstLoginWith([](UserModel& m) { m.Gem3 = 2; })},
        {"MissingMembers", R"({"Items":[{"Coin":500,"Gem2":3,"SoundEffect":0.25}]})",
         FirstLoginWith([](UserModel& m) {
             m.Coin = 500;
             m.Gem2 = 3;
             m.SoundEffect = 0.25f;
         })},
        {"NoCannonOwned",
         R"({"Items":[{"Coin":9,"Gem1":0,"Gem2":0,"Gem3":0,"Gem4":0,"ActiveCannon":3,)"
         R"("HaveCannons":[],"SoundMusic":1.0,"SoundEffect":1.0,"EffectsOpen":true,)"
         R"("AutoSpeedButtonClick":false,"Background3d":false}]})",
         FirstLoginWith([](UserModel& m) { m.Coin = 9; })},
        // One member a float cannot hold costs that member only, not the whole record.
        {"VolumeTooLargeForAFloat",
         R"({"Items":[{"Coin":1000,"Gem1":0,"Gem2":0,"Gem3":0,"Gem4":0,"ActiveCannon":2,)"
         R"("HaveCannons":[1,2],"SoundMusic":1e39,"SoundEffect":-0.5,"EffectsOpen":true,)"
         R"("AutoSpeedButtonClick":false,"Background3d":false}]})",
         FirstLoginWith([](UserModel& m) {
             m.Coin = 1000;
             m.HaveCannons = {1, 2};
             m.ActiveCannon = 2;
             // The -0.5 becomes 0, not the first-login 1.0: a volume below the range moves to its
             // end. The music volume 1e39 is beyond a float, so that one does fall back to 1.0.
             m.SoundEffect = 0.0f;
         })},
        {"NumbersTooLargeForAFloatElsewhere",
         R"({"Items":[{"Coin":-1e400,"Gem1":4,"HaveCannons":[1,1e99999],"Gem2":"1e39"}]})",
         FirstLoginWith([](UserModel& m) { m.Gem1 = 4; })},
        {"WholeNumbersWithAFractionPart",
         R"({"Items":[{"Coin":1000.0,"Gem4":-3.0,"Gem1":2.5,"HaveCannons":[1,2.0,2]}]})",
         FirstLoginWith([](UserModel& m) {
             // 1000.0 and -3.0 are whole and are accepted as ints; 2.5 is not, so Gem1 stays 0.
             m.Coin = 1000;
             m.Gem4 = -3;
             // From [1,2.0,2]: 2.0 counts as 2, and the second 2 is dropped as a duplicate.
             m.HaveCannons = {1, 2};
         })},
        {"ActiveCannonNotOwned",
         R"({"Items":[{"Coin":50,"Gem1":0,"Gem2":0,"Gem3":0,"Gem4":0,"ActiveCannon":4,)"
         R"("HaveCannons":[2,5,"x"],"SoundMusic":1.0,"SoundEffect":1.0,"EffectsOpen":true,)"
         R"("AutoSpeedButtonClick":false,"Background3d":false}]})",
         FirstLoginWith([](UserModel& m) {
             // "x" is dropped from the list. The active cannon 4 is not among those left, so the
             // first owned one, 2, becomes active.
             m.HaveCannons = {2, 5};
             m.ActiveCannon = 2;
         })},
    };
}

class UnreadableRecordTest : public ::testing::TestWithParam<UnreadableCase> {
  protected:
    test_support::TempPrefs prefs;
};

TEST_P(UnreadableRecordTest, IsKeptAsideLoggedOnceAndRepairedInPlace) {
    const UnreadableCase& c = GetParam();
    Prefs::SetString("UserModel", c.text);

    // This read does the repair; the checks after it look at what it left in the store and the
    // log.
    EXPECT_EQ(DatabaseHelper::GetUserModel(), c.expected);

    EXPECT_EQ(Prefs::GetString("UserModel.unreadable"), c.text);
    // The store must hold the complete text of the repaired record, not the old text with a patch.
    EXPECT_EQ(Prefs::GetString("UserModel"), DatabaseHelper::ToJson(std::vector{c.expected}));
    ASSERT_EQ(prefs.LogLines().size(), 1u);
    EXPECT_NE(prefs.LogLines()[0].find("UserModel.unreadable"), std::string::npos);

    // The repaired record reads cleanly from now on.
    EXPECT_EQ(DatabaseHelper::GetCoin(), c.expected.Coin);
    EXPECT_EQ(prefs.LogLines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Texts, UnreadableRecordTest, ::testing::ValuesIn(UnreadableCases()),
                         [](const ::testing::TestParamInfo<UnreadableCase>& info) {
                             return info.param.name;
                         });

TEST_F(DatabaseHelperTest, AnEarlierUnreadableCopyIsNeverOverwritten) {
    Prefs::SetString("UserModel", "first broken");
    DatabaseHelper::GetUserModel();
    // The first read has already repaired the record, so a second damaged text must be stored to
    // cause another copy. It gets a numbered key.
    Prefs::SetString("UserModel", "second broken");
    DatabaseHelper::GetUserModel();

    EXPECT_EQ(Prefs::GetString("UserModel.unreadable"), "first broken");
    EXPECT_EQ(Prefs::GetString("UserModel.unreadable.2"), "second broken");
}

TEST_F(DatabaseHelperTest, AnActiveCannonOutsideTheCatalogueIsReplacedByAPlayableOne) {
    struct Case {
        const char* stored;
        int active;
        std::vector<int> owned;
    };
    const Case cases[] = {
        // Only the unknown cannon: the catalogue's first is given, the unknown one stays owned.
        {R"({"Items":[{"Coin":7,"ActiveCannon":99,"HaveCannons":[99]}]})", 1, {99, 1}},
        {R"({"Items":[{"Coin":7,"ActiveCannon":99,"HaveCannons":[99,3]}]})", 3, {99, 3}},
        {R"({"Items":[{"Coin":7,"ActiveCannon":0,"HaveCannons":[0,-4]}]})", 1, {0, -4, 1}},
    };
    DatabaseHelper::SetCannonCatalogue({1, 2, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Also removes the copy kept by the previous case; otherwise this case's copy would go to
        // the ".2" key and the checks below would fail.
        Prefs::DeleteAll();
        Prefs::SetString("UserModel", c.stored);
        const std::optional<UserModel> model = DatabaseHelper::GetUserModel();
        ASSERT_TRUE(model.has_value());
        EXPECT_EQ(model->ActiveCannon, c.active);
        // A cannon is added, at the end, only if no owned one is in the catalogue: {0, -4} becomes
        // {0, -4, 1}, while {99, 3} stays as it is.
        EXPECT_EQ(model->HaveCannons, c.owned);
        EXPECT_EQ(model->Coin, 7);
        EXPECT_EQ(Prefs::GetString("UserModel.unreadable"), c.stored);
        // The unknown cannon is still owned after the repair, so this second read must not take it
        // for new damage and repair again.
        EXPECT_EQ(DatabaseHelper::GetUserModel(), model) << "the repair settles";
        EXPECT_FALSE(Prefs::HasKey("UserModel.unreadable.2"));
    }
    DatabaseHelper::SetCannonCatalogue({});
}

// Starts the writer on a store in `dir`, reads `killAfter` balances, kills it mid-stream and
// returns the last balance it managed to report.
int RunWriterAndKill(const std::filesystem::path& dir, int killAfter) {
    // Both strings are built before the fork, so the child has little to do between fork and exec.
    const std::string helper = SKYVOLLEY_TEST_HELPERS_DIR "/prefs_writer";
    const std::string dirArg = dir.string();
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(helper.c_str(), helper.c_str(), dirArg.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the child without running the exit handlers or
        // flushing the stdio buffers it copied from the test process.
        _exit(127);
    }
    // The parent must give up its write end, or the reading loop would never see end of file once
    // the writer is dead.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    FILE* lines = fdopen(fds[0], "r");
    // Stays -1 if the writer reports nothing, which the caller's lower bound then rejects.
    int last = -1;
    int read = 0;
    int value = 0;
    // After the kill, what is still in the pipe is read too: it was reported before the kill.
    while (std::fscanf(lines, "%d", &value) == 1) {
        last = value;
        // Equality sends the kill once, while the loop runs on until the pipe is empty.
        if (++read == killAfter) {
            kill(child, SIGKILL);
        }
    }
    std::fclose(lines);
    int status = 0;
    waitpid(child, &status, 0);
    // A writer that ended by itself would prove nothing about being interrupted, so only death by
    // SIGKILL counts.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended before it was killed, status " << status;
    return last;
}

TEST(DatabaseHelperCrashTest, AKilledWriterLosesAtMostTheWriteInFlight) {
    SKIP_IN_WEB_BUILD("it forks a writer process");
    for (int killAfter : {150, 320, 475}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " writes");
        test_support::TempPrefs prefs;
        Prefs::Close();

        const int lastReported = RunWriterAndKill(prefs.Dir(), killAfter);
        // Each report should stand for one more coin on top of the starting 50, so after 150
        // reports the last balance is at least 200.
        ASSERT_GE(lastReported, 50 + killAfter);

        prefs.Reopen();
        const std::optional<UserModel> model = DatabaseHelper::GetUserModel();
        ASSERT_TRUE(model.has_value());
        // The kill can fall between storing a balance and reporting it. If 200 was reported last,
        // 201 may be stored, but 199 would be a lost write.
        EXPECT_TRUE(model->Coin == lastReported || model->Coin == lastReported + 1)
            << "stored " << model->Coin << ", last reported " << lastReported;
        // A log line would mean the record needed repair. The streamed front() is evaluated only
        // when the check fails, so never on an empty log.
        EXPECT_TRUE(prefs.LogLines().empty()) << prefs.LogLines().front();
    }
}

// Two copies of the game credit coins to one save at the same moment (a second copy is only
// allowed with --allow-shared-data): every credit and every launch ends up in the store.
TEST(DatabaseHelperConcurrencyTest, TwoProcessesCreditingAtOnceLoseNothing) {
    SKIP_IN_WEB_BUILD("it starts writer processes");
    constexpr int kCoinsEach = 400;
    test_support::TempPrefs prefs;
    // The record exists before either writer starts, so both add to the same 50 coins.
    DatabaseHelper::CheckFirstLogin();
    // An open SQLite connection must not be carried across a fork, so the store is closed first.
    Prefs::Close();

    const std::string helper = SKYVOLLEY_TEST_HELPERS_DIR "/prefs_writer";
    const std::string dirArg = prefs.Dir().string();
    const std::string count = std::to_string(kCoinsEach);
    pid_t writers[2] = {-1, -1};
    // Both writers are started before either is waited for; waiting inside this loop would run
    // them one after the other.
    for (pid_t& writer : writers) {
        writer = fork();
        if (writer == 0) {
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            // With a count the writer stops by itself, unlike in the crash test, which passes none
            // and kills it.
            execl(helper.c_str(), helper.c_str(), dirArg.c_str(), count.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(writer, 0) << "fork failed";
    }
    for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        // Also catches a helper that could not be started, since that child exits with 127.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    prefs.Reopen();
    // 50 + 2 * 400 = 850; a smaller balance means one process overwrote a credit of the other.
    EXPECT_EQ(DatabaseHelper::GetCoin(), 50 + 2 * kCoinsEach);
    EXPECT_EQ(DatabaseHelper::GetSessionCount(), 2);
}

}  // namespace
