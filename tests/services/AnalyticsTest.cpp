/*
 * Checks that a logged event reaches three places, the list in memory, the log and the table in
 * the store file, and that a full, foreign or locked table does not upset the others. The tests
 * log through the static Analytics calls, then compare Logged() with what StoredEvents reads back
 * from the file. Log and clock are shared by the whole process, so the fixture resets them around
 * each test. The last tests run FirebaseController in a scene and wait for its check before
 * reading the result.
 */
#include "services/Analytics.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ostream>
#include <string>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TempPrefs.h"
#include "services/AnalyticsStore.h"
#include "services/FirebaseController.h"

namespace skyvolley {

// Readable failures: an event prints as name, parameter=value @ game time.
void PrintTo(const AnalyticsEvent& event, std::ostream* out) {
    *out << event.name;
    // The value is printed only with a parameter, so two events without one that differ only in
    // value print alike.
    if (event.parameter) {
        *out << " " << *event.parameter << "=" << event.value;
    }
    *out << " @" << event.gameTime;
}

namespace {

// Reads the table from the file, so a test sees what was really stored and not the list in memory.
// The checks are EXPECT because ASSERT cannot be used in a function that returns a value; an open
// that fails therefore returns an empty list.
std::vector<AnalyticsEvent> StoredEvents(const std::filesystem::path& file) {
    std::string error;
    auto table = AnalyticsStore::Open(file, error);
    EXPECT_NE(table, nullptr) << error;
    if (!table) {
        return {};
    }
    auto events = table->ReadAll(error);
    EXPECT_TRUE(error.empty()) << error;
    return events;
}

class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Analytics::Clear();
        Analytics::SetClock(nullptr);
    }
    void TearDown() override {
        Analytics::SetClock(nullptr);
        Analytics::Clear();
    }
    test_support::TempPrefs prefs;
};

TEST_F(AnalyticsTest, EventsGoToMemoryTheLogAndTheStoreTable) {
    platform::Scene scene;
    scene.time().SetTimeScale(1.0f);
    // One frame of 0.5 s at scale 1 puts game time at 0.5, the time both events must carry. 0.5 is
    // exact in binary, so comparing with == is sound.
    scene.Frame(0.5f);
    Analytics::SetClock(&scene.time());

    Analytics::LogEvent("pause_basti");
    Analytics::LogEvent("yeni_round", "RoundSayisi", 3);

    const std::vector<AnalyticsEvent> expected{
        {"pause_basti", std::nullopt, 0, 0.5},
        {"yeni_round", std::string("RoundSayisi"), 3, 0.5},
    };
    EXPECT_EQ(Analytics::Logged(), expected);
    EXPECT_EQ(StoredEvents(prefs.File()), expected);
    EXPECT_EQ(prefs.LinesContaining("analytics: pause_basti"), 1u);
    EXPECT_EQ(prefs.LinesContaining("analytics: yeni_round RoundSayisi=3"), 1u);
}

TEST_F(AnalyticsTest, OnlyTheLatestEventsAreKeptInMemoryAndInTheTable) {
    platform::Log::SetStderrEnabled(false);
    const int logged = static_cast<int>(Analytics::kKeptInTable) + 20;
    for (int round = 1; round <= logged; ++round) {
        Analytics::LogEvent("yeni_round", "RoundSayisi", round);
    }
    platform::Log::SetStderrEnabled(true);

    ASSERT_EQ(Analytics::Logged().size(), Analytics::kKeptInMemory);
    // The newest 1000 values stay in memory: logged - 999 up to logged.
    EXPECT_EQ(Analytics::Logged().front().value, logged - 999);
    EXPECT_EQ(Analytics::Logged().back().value, logged);
    const std::vector<AnalyticsEvent> stored = StoredEvents(prefs.File());
    ASSERT_EQ(stored.size(), Analytics::kKeptInTable);
    // With 20 events more than the table keeps, values 1 to 20 are dropped and 21 is the oldest
    // left.
    EXPECT_EQ(stored.front().value, 21);
    EXPECT_EQ(stored.back().value, logged);
}

TEST_F(AnalyticsTest, EventsFollowTheStoreThatIsCurrent) {
    Analytics::LogEvent("yeniden_oynandi");
    test_support::TempPrefs other;  // a second store becomes the current one
    Analytics::LogEvent("pause_home_basti");

    ASSERT_EQ(StoredEvents(other.File()).size(), 1u);
    EXPECT_EQ(StoredEvents(other.File())[0].name, "pause_home_basti");
}

TEST_F(AnalyticsTest, AnUnusableTableLosesNoEventAndSaysSoOnce) {
    // A table of that name but another layout: the insert cannot be prepared.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(prefs.File().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE analytics_events (other TEXT)", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    Analytics::LogEvent("pause_basti");
    Analytics::LogEvent("pause_devam_et_basti");

    ASSERT_EQ(Analytics::Logged().size(), 2u);
    // Two inserts fail but the complaint appears once, while both events still reach memory and
    // the second still gets its own log line.
    EXPECT_EQ(prefs.LinesContaining("analytics: events are not stored"), 1u);
    EXPECT_EQ(prefs.LinesContaining("analytics: pause_devam_et_basti"), 1u);
}

// Another connection holding the file's write lock for a moment (the dependency check setting
// up its table at launch, another copy of the game) must not cost the events of that moment.
TEST_F(AnalyticsTest, EventsMetByAHeldFileAreStoredOnceItIsFree) {
    struct Case {
        const char* what;
        bool tableOpenedFirst;  // false: the lock meets the table's setup, true: an insert
    };
    for (const Case& c : {Case{"setup", false}, Case{"insert", true}}) {
        SCOPED_TRACE(c.what);
        test_support::TempPrefs store;
        Analytics::Clear();
        if (c.tableOpenedFirst) {
            Analytics::LogEvent("oyunu_baslatti");
        }
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(store.File().c_str(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its
        // first write, and the events below would meet a free file.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        Analytics::LogEvent("pause_basti");
        Analytics::LogEvent("yeni_round", "RoundSayisi", 2);
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        // This event finds the file free again. The two logged under the lock must stand before it
        // in the table, since the comparison below also checks order.
        Analytics::LogEvent("pause_devam_et_basti");

        EXPECT_EQ(StoredEvents(store.File()), Analytics::Logged());
        // Three events are logged from the lock onwards, plus the opening one in the insert case.
        EXPECT_EQ(Analytics::Logged().size(), c.tableOpenedFirst ? 4u : 3u);
    }
}

TEST_F(AnalyticsTest, DependencyCheckSucceedsOnTheStoreFile) {
    platform::Scene scene;
    auto& controller = scene.CreateObject("Firebase").AddComponent<FirebaseController>();
    scene.Frame(1 / 60.0f);
    controller.WaitForCheck();

    EXPECT_TRUE(controller.checkDone());
    EXPECT_TRUE(controller.appReady());
    EXPECT_EQ(Analytics::Clock(), &scene.time());
    EXPECT_EQ(prefs.LinesContaining("Could not resolve all analytics dependencies"), 0u);
}

TEST_F(AnalyticsTest, DependencyCheckAndTheGamesOwnWritesShareTheFile) {
    // The check creates its table on its own connection while the first frames already store
    // the record; neither side may lose its write to the other.
    platform::Scene scene;
    auto& controller = scene.CreateObject("Firebase").AddComponent<FirebaseController>();
    scene.Frame(1 / 60.0f);
    int failedWrites = 0;
    // Writes go on while the check runs, at most 200 of them, and each one that returns false is
    // counted.
    for (int i = 0; i < 200 && !controller.checkDone(); ++i) {
        failedWrites += platform::Prefs::SetInt("SessionCount", i) ? 0 : 1;
    }
    controller.WaitForCheck();

    EXPECT_EQ(failedWrites, 0);
    EXPECT_TRUE(controller.appReady());
    EXPECT_EQ(prefs.LinesContaining("locked"), 0u);
}

TEST_F(AnalyticsTest, DependencyCheckWithoutAStoreFileLogsItsStatus) {
    platform::Prefs::Close();
    {
        // The inner block destroys the scene and its controller before the clock is looked at
        // again.
        platform::Scene scene;
        auto& controller = scene.CreateObject("Firebase").AddComponent<FirebaseController>();
        scene.Frame(1 / 60.0f);
        controller.WaitForCheck();
        EXPECT_FALSE(controller.appReady());
        EXPECT_EQ(prefs.LinesContaining(
                      "Could not resolve all analytics dependencies: UnavailableNoStore"),
                  1u);
    }
    // The scene is gone: events no longer read its clock.
    EXPECT_EQ(Analytics::Clock(), nullptr);
    Analytics::LogEvent("pause_basti");
    // Without a clock an event is stamped with game time 0.
    EXPECT_EQ(Analytics::Logged().back().gameTime, 0.0);
}

}  // namespace
}  // namespace skyvolley
