// The return reminders, the review prompt and the connectivity check, each over its local
// platform service.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/TempPrefs.h"
#include "platform/services/LocalNotificationScheduler.h"
#include "platform/services/LocalReviewFlow.h"
#include "services/BackgroundTaskManager.h"
#include "services/NotificationManager.h"
#include "services/RManager.h"

namespace skyvolley {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr std::int64_t kDay = NotificationManager::kSecondsPerDay;
constexpr std::int64_t kFirstLaunch = 1'767'268'800;

// Counts through a reference to the fixture's int, because the notifier is handed to a scheduler
// that lives only as long as one Launch, while the count has to be read after it.
class CountingNotifier : public platform::DesktopNotifier {
  public:
    explicit CountingNotifier(int& shown) : shown_(shown) {}
    bool Show(const std::string&, const std::string&, const std::string&) override {
        ++shown_;
        return true;
    }

  private:
    int& shown_;
};

// The store, the database, `now` and `shown` belong to the fixture and outlive each Launch, so a
// second Launch in the same test finds what the first one left behind. The scheduler and the scene
// are built anew each time, as after a restart.
class RemindersTest : public ::testing::Test {
  protected:
    // One launch of the game: the manager starts with the device's clock, the scheduler runs
    // on its own clock (the platform's), which a test may set ahead.
    void Launch(std::int64_t schedulerAhead = 0) {
        // Declared before the scene, so the scene and the component that points at this scheduler
        // are destroyed first.
        platform::LocalNotificationScheduler scheduler(
            *database, [this, schedulerAhead] { return now + schedulerAhead; },
            std::make_unique<CountingNotifier>(shown));
        platform::Scene scene;
        auto& reminders = scene.CreateObject("Notifications").AddComponent<NotificationManager>();
        // Both the scheduler pointer and the clock have to be set before the frame below runs the
        // component.
        reminders.scheduler = &scheduler;
        reminders.clock = [this] { return now; };
        scene.Frame(kFrame);
        // Copied into the fixture, since the scheduler is gone once Launch returns.
        entries = scheduler.Entries();
        channels = scheduler.Channels();
    }

    test_support::TempPrefs prefs;
    std::unique_ptr<platform::ServiceDatabase> database = platform::ServiceDatabase::OpenInMemory();
    std::int64_t now = kFirstLaunch;
    int shown = 0;
    std::vector<platform::LocalNotificationScheduler::Entry> entries;
    std::vector<std::string> channels;
};

TEST_F(RemindersTest, TheFirstLaunchSchedulesThreeRemindersOnceUntilTheStoreIsCleared) {
    Launch();
    ASSERT_EQ(entries.size(), 3u);
    // Days after the launch: the second entry, for instance, has to fire at kFirstLaunch + 3 *
    // kDay.
    const std::vector<std::pair<std::string, int>> expected{
        {"firstNot", 1}, {"secondNot", 3}, {"thirdNot", 5}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].channel, expected[i].first);
        EXPECT_EQ(entries[i].fireTime, kFirstLaunch + expected[i].second * kDay);
        EXPECT_EQ(entries[i].status, "Scheduled");
        EXPECT_EQ(entries[i].title, "Continue the adventure!");
    }
    EXPECT_EQ(channels, (std::vector<std::string>{"firstNot", "secondNot", "thirdNot"}));
    // The key reads 1 once the reminders have been scheduled; this stored value outlives the
    // launch.
    EXPECT_EQ(platform::Prefs::GetInt("NotScheduled"), 1);

    // Day 2 lies past the reminder of day 1 and before those of days 3 and 5, so just the first
    // may change its status.
    now += 2 * kDay;
    Launch();
    EXPECT_EQ(entries.size(), 3u) << "a later launch schedules nothing";
    EXPECT_EQ(entries[0].status, "Delivered") << "came due while the game was closed";
    EXPECT_EQ(entries[1].status, "Scheduled");

    // This empties the preferences but not the database: the three old entries keep indexes 0 to 2
    // and the new ones follow from 3, counted from the current `now`.
    platform::Prefs::DeleteAll();
    Launch();
    ASSERT_EQ(entries.size(), 6u) << "a cleared store schedules again";
    EXPECT_EQ(entries[3].fireTime, now + kDay);
}

TEST_F(RemindersTest, AReminderDeliveredRightAfterSendingIsCancelled) {
    // The last reminder is due on day 5, so a scheduler clock six days ahead sees all three as
    // overdue, while the manager still works out the times from its own clock.
    Launch(6 * kDay);  // to the scheduler every fire time has already passed
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(shown, 3) << "shown at once on the desktop";
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.status, "Cancelled") << entry.channel;
    }
}

// `flow` holds on to the database, the screens and a clock that reads `now`, so those members are
// declared before it and outlive it.
class ReviewTest : public ::testing::Test {
  protected:
    // Adds another component to the same scene on each call; all of them share the one `flow`, and
    // with it the history of cards shown.
    RManager& Prompt() {
        RManager& prompt = scene.CreateObject("RManager").AddComponent<RManager>();
        prompt.reviewFlow = &flow;
        return prompt;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Delivering before the frame lets the component act on an answer in the same pass.
            flow.Deliver();
            scene.Frame(kFrame);
        }
    }

    test_support::TempPrefs prefs;
    std::unique_ptr<platform::ServiceDatabase> database = platform::ServiceDatabase::OpenInMemory();
    std::int64_t now = kFirstLaunch;
    platform::ServiceScreens screens;
    platform::LocalReviewFlow flow{*database, screens, [this] { return now; }, {}};
    platform::Scene scene;
};

TEST_F(ReviewTest, AFailedRequestEndsTheFlowSilently) {
    // Has to be set before the first frame, while no request has been made yet.
    flow.settings().requestsFail = true;
    RManager& prompt = Prompt();
    Frames(10);
    EXPECT_TRUE(prompt.flowEnded());
    EXPECT_FALSE(screens.showing()) << "nothing launched";
    EXPECT_TRUE(flow.Prompts().empty());
    EXPECT_TRUE(prefs.LogLines().empty()) << "and nothing said";
}

TEST_F(ReviewTest, EachCopyRunsItsOwnFlowAndTheCardShowsOnceIn30Days) {
    RManager& first = Prompt();
    Frames(10);
    ASSERT_TRUE(screens.showing());
    EXPECT_FALSE(first.flowEnded()) << "the launch waits for the card";
    EXPECT_EQ(screens.Press("RateStar5"), "");
    // The press alone does not end the flow: the result still has to be delivered and then seen by
    // the component in a frame.
    Frames(2);
    EXPECT_TRUE(first.flowEnded());

    // `now` has not moved since the first card, so this request falls well inside the 30 days. The
    // flow still has to end, or the component would wait for a card that never comes.
    RManager& second = Prompt();
    Frames(10);
    EXPECT_TRUE(second.flowEnded());
    EXPECT_FALSE(screens.showing()) << "asked again within 30 days: no card";
    // The second request leaves no record of its own; the single one is the card rated above.
    ASSERT_EQ(flow.Prompts().size(), 1u);
    EXPECT_EQ(flow.Prompts()[0].rating, 5);
}

TEST(ConnectivityTest, CheckNetworkReadsTheInterfaces) {
    struct Case {
        std::vector<platform::NetworkInterface> interfaces;
        bool connected;
    };
    // Only wlan0 has its first and third flags set and its second clear. In the last case eth0
    // lacks the first flag and eth1 the third, so two interfaces that each half qualify must not
    // add up to a connection.
    const std::vector<Case> cases{
        {{{"lo", true, true, true}}, false},
        {{{"lo", true, true, true}, {"wlan0", true, false, true}}, true},
        {{{"eth0", false, false, true}, {"eth1", true, false, false}}, false},
    };
    platform::Scene scene;
    auto& task = scene.CreateObject("Background").AddComponent<BackgroundTaskManager>();
    for (const Case& c : cases) {
        // Starts from the opposite answer, so the check passes only if CheckNetwork really writes
        // the flag.
        GameManager::networkConnected = !c.connected;
        // The lambda refers to the current case and is replaced on each pass before CheckNetwork
        // uses it.
        task.interfaces = [&c] { return c.interfaces; };
        task.CheckNetwork();
        EXPECT_EQ(GameManager::networkConnected, c.connected) << c.interfaces.size();
    }
    // The flag is static and outlives this test, so it is left at a fixed value.
    GameManager::networkConnected = false;
}

}  // namespace
}  // namespace skyvolley
