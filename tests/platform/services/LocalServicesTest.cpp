// The local stand-ins of the outside services, each through its platform interface.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WebSkips.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalGameService.h"
#include "platform/services/LocalNotificationScheduler.h"
#include "platform/services/LocalReviewFlow.h"
#include "platform/services/NetworkReachability.h"
#include "platform/services/ServiceDatabase.h"
#include "platform/services/ServiceScreens.h"

namespace platform {
namespace {

// The simulated time step; no test here waits in real time.
constexpr float kFrame = 1.0f / 60.0f;
// In seconds, the unit in which these tests move their clock.
constexpr std::int64_t kDay = 24 * 60 * 60;

// Writes an ad's events down as strings in the order they arrive, so a test can compare a whole
// sequence at once. The callbacks hold a pointer to this log, which must stay in place as long as
// the ad can raise events.
struct AdLog {
    std::vector<std::string> events;

    void Watch(Ad& ad) {
        ad.OnAdLoaded.Subscribe([this] { events.push_back("loaded"); });
        ad.OnAdFailedToLoad.Subscribe(
            [this](const std::string& message) { events.push_back("failed: " + message); });
        ad.OnAdOpening.Subscribe([this] { events.push_back("opening"); });
        ad.OnUserEarnedReward.Subscribe([this] { events.push_back("reward"); });
        ad.OnAdClosed.Subscribe([this] { events.push_back("closed"); });
    }
};

class LocalAdNetworkTest : public ::testing::Test {
  protected:
    // Plays the given time in steps of one frame. Delivery comes last, so callbacks run after both
    // the network and the screen have moved on.
    void Run(LocalAdNetwork& network, float seconds) {
        // The small margin keeps rounding in t from adding a step: one kFrame gives exactly one
        // step, and 0.45 s gives 27.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
            network.Advance(kFrame);
            screens.Advance(kFrame);
            network.Deliver();
        }
    }

    // An ad of that format, loaded and shown, its events in `log`.
    std::unique_ptr<Ad> ShownAd(LocalAdNetwork& network, AdFormat format, AdLog& log) {
        std::unique_ptr<Ad> ad = network.Create(format, "unit");
        log.Watch(*ad);
        ad->Load(AdRequest{});
        // A single frame is enough only on a network without latency and with full fill, which is
        // how the callers set theirs up. Show needs the ad loaded by then.
        Run(network, kFrame);
        ad->Show();
        return ad;
    }

    ServiceScreens screens;
};

TEST_F(LocalAdNetworkTest, ARequestIsAnsweredAfterTheLatencyFilledOrWithAMessage) {
    struct Case {
        double fill;
        const char* answer;
    };
    for (const Case c : {Case{1.0, "loaded"}, Case{0.0, "failed: No fill."}}) {
        LocalAdNetwork network(screens, {c.fill, 0.5f, 1});
        std::unique_ptr<Ad> ad = network.Create(AdFormat::Interstitial, "unit");
        AdLog log;
        log.Watch(*ad);
        ad->Load(AdRequest{});
        // 27 frames, still short of the 0.5 s latency. The 6 frames after them bring the total to
        // 0.55 s and the answer.
        Run(network, 0.45f);
        EXPECT_TRUE(log.events.empty()) << "nothing before the latency has passed";
        Run(network, 0.1f);
        EXPECT_EQ(log.events, std::vector<std::string>{c.answer});
        EXPECT_EQ(ad->IsLoaded(), c.fill > 0.5);
    }
}

TEST_F(LocalAdNetworkTest, APartialFillFillsAboutThatShareOfRequests) {
    LocalAdNetwork network(screens, {0.3, 0.0f, 7});
    std::unique_ptr<Ad> ad = network.Create(AdFormat::RewardedVideo, "unit");
    int filled = 0;
    ad->OnAdLoaded.Subscribe([&filled] { ++filled; });
    for (int request = 0; request < 1000; ++request) {
        ad->Load(AdRequest{});
        Run(network, kFrame);
    }
    // 30% of 1000 requests. The standard deviation is about 14.5, so a margin of 60 is roughly
    // four of them.
    EXPECT_NEAR(filled, 300, 60);
}

TEST_F(LocalAdNetworkTest, AnAnswerToAnAdThatIsGoneIsDropped) {
    LocalAdNetwork network(screens, {1.0, 0.2f, 1});
    std::unique_ptr<Ad> ad = network.Create(AdFormat::Interstitial, "unit");
    ad->Load(AdRequest{});
    // The answer is still 0.2 s away when the ad goes. The run below lasts 0.5 s and so passes the
    // moment it falls due.
    ad.reset();
    Run(network, 0.5f);  // must not touch the destroyed ad
    SUCCEED();
}

TEST_F(LocalAdNetworkTest, AnInterstitialCoversTheScreenAndClosesOnlyAfterFiveSeconds) {
    LocalAdNetwork network(screens, {1.0, 0.0f, 1});
    AdLog log;
    const std::unique_ptr<Ad> ad = ShownAd(network, AdFormat::Interstitial, log);
    ASSERT_TRUE(screens.showing());
    EXPECT_FALSE(ad->IsLoaded()) << "used up by the show";
    Run(network, 4.9f);
    // Press returns an empty string when the control worked and a message when it was refused.
    EXPECT_FALSE(screens.Press("AdClose").empty()) << "not closable before 5 s";
    const auto* overlay = dynamic_cast<const AdScreen*>(screens.Current());
    ASSERT_NE(overlay, nullptr);
    // 5 s less the 4.9 s played; the margin is a little more than one frame.
    EXPECT_NEAR(overlay->timeLeft(), 0.1f, 0.02f);
    // Brings the total to 5.05 s, just past the point where closing is allowed.
    Run(network, 0.15f);
    EXPECT_EQ(screens.Press("AdClose"), "");
    EXPECT_FALSE(screens.showing());
    // The press takes the screen away at once, but the closed event reaches subscribers only with
    // the next delivery.
    Run(network, kFrame);
    EXPECT_EQ(log.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(LocalAdNetworkTest, ARewardedVideoPaysOnlyWhenItRunsToTheEnd) {
    struct Case {
        float watched;
        bool closeEarly;
        std::vector<std::string> after;
    };
    // At 15.1 s the video has ended and closed by itself, with the reward reported before the
    // close. At 14 s it is still running; it can be closed at any time, unlike the interstitial,
    // but then no reward comes.
    const std::vector<Case> cases{
        {15.1f, false, {"loaded", "opening", "reward", "closed"}},
        {14.0f, true, {"loaded", "opening", "closed"}},
    };
    for (const Case& c : cases) {
        LocalAdNetwork network(screens, {1.0, 0.0f, 1});
        AdLog log;
        const std::unique_ptr<Ad> ad = ShownAd(network, AdFormat::RewardedVideo, log);
        Run(network, c.watched);
        if (c.closeEarly) {
            ASSERT_TRUE(screens.showing()) << "still running at " << c.watched << " s";
            EXPECT_EQ(screens.Press("AdClose"), "");
        }
        Run(network, kFrame);
        EXPECT_FALSE(screens.showing());
        EXPECT_EQ(log.events, c.after) << c.watched;
    }
}

TEST_F(LocalAdNetworkTest, ATapPressesTheControlUnderItOnly) {
    LocalAdNetwork network(screens, {1.0, 0.0f, 1});
    AdLog log;
    const std::unique_ptr<Ad> ad = ShownAd(network, AdFormat::RewardedVideo, log);
    // The centre of the 1080 x 1920 reference screen.
    EXPECT_FALSE(screens.TapAt({540.0f, 960.0f})) << "the middle of the ad is no control";
    const ServiceScreen::Control* close = screens.Current()->FindControl("AdClose");
    ASSERT_NE(close, nullptr);
    // Taps the middle of the control's own rect, so the test holds wherever the button is laid
    // out.
    EXPECT_TRUE(screens.TapAt(close->rect.center()));
    EXPECT_FALSE(screens.showing());
}

LocalGameService::Settings Player(bool signInFails = false) {
    LocalGameService::Settings settings;
    settings.signInFails = signInFails;
    settings.playerName = "ada";
    return settings;
}

// Gives the services a shared in-memory database and a clock set by hand. Two services built on
// the same database see each other's records, which lets a test play a later launch.
class ServiceTablesTest : public ::testing::Test {
  protected:
    void SignIn(LocalGameService& service) {
        service.Authenticate({});
        // The sign-in is answered only after this many deliveries; until then the service counts
        // as signed out.
        for (int delivery = 0; delivery < LocalGameService::kSignInDeliveries; ++delivery) {
            service.Deliver();
        }
    }

    std::int64_t now = 1'700'000'000;
    // Reads the member at each call, so adding to now moves time for every service holding this
    // clock.
    ServiceClock clock = [this] { return now; };
    std::unique_ptr<ServiceDatabase> database = ServiceDatabase::OpenInMemory();
    ServiceScreens screens;
};

TEST_F(ServiceTablesTest, SignInAnswersAFewDeliveriesLaterAndFailsWhenTold) {
    for (const bool fails : {false, true}) {
        LocalGameService service(*database, screens, clock, Player(fails));
        std::vector<bool> answers;
        service.Authenticate(
            [&answers](bool success, const std::string&) { answers.push_back(success); });
        // Starts at 1 and so makes one delivery too few. The single Deliver after the check is the
        // one that brings the answer.
        for (int delivery = 1; delivery < LocalGameService::kSignInDeliveries; ++delivery) {
            service.Deliver();
        }
        EXPECT_TRUE(answers.empty());
        service.Deliver();
        EXPECT_EQ(answers, std::vector<bool>{!fails});
        EXPECT_EQ(service.IsSignedIn(), !fails);
    }
}

TEST_F(ServiceTablesTest, TheLeaderboardKeepsTheTenBestScoresWithTheirDates) {
    LocalGameService service(*database, screens, clock, Player());
    service.ReportScore(500, "board", {});
    EXPECT_TRUE(service.Leaderboard("board").empty()) << "signed out: dropped, not queued";
    SignIn(service);
    for (int score = 100; score <= 1200; score += 100) {
        now += kDay;
        service.ReportScore(score, "board", {});
    }
    // The last score, 1200, was reported at now, and 700 came five reports and so five days
    // earlier.
    const std::int64_t firstOf700 = now - 5 * kDay;
    now += kDay;
    service.ReportScore(700, "board", {});  // a tie keeps its first date

    const std::vector<LocalGameService::Score> board = service.Leaderboard("board");
    ASSERT_EQ(board.size(), 10u);
    EXPECT_EQ(board.front().score, 1200);
    // Twelve different scores were reported and the ten best end at 300. Had the second 700 taken
    // a place of its own, the last would be 400.
    EXPECT_EQ(board.back().score, 300);
    EXPECT_EQ(board[5].score, 700);
    EXPECT_EQ(board[5].reportedAt, firstOf700);
    EXPECT_EQ(service.PlayerName(), "ada");
}

TEST_F(ServiceTablesTest, AnAchievementKeepsItsFirstUnlockTime) {
    LocalGameService service(*database, screens, clock, Player());
    SignIn(service);
    service.ReportProgress("a1", 100.0, {});
    const std::int64_t first = now;
    now += kDay;
    service.ReportProgress("a1", 100.0, {});
    // Half the progress unlocks nothing, so only "a1" is listed below.
    service.ReportProgress("a2", 50.0, {});
    const auto unlocked = service.Unlocked();
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(unlocked[0].id, "a1");
    EXPECT_EQ(unlocked[0].unlockedAt, first);
}

// Stands in for the desktop and notes the title of each notification. The list belongs to the test
// and must outlive the scheduler that owns this notifier. Returning true reports the notification
// as shown.
class RecordingNotifier : public DesktopNotifier {
  public:
    explicit RecordingNotifier(std::vector<std::string>& shown) : shown_(shown) {}
    bool Show(const std::string& title, const std::string&, const std::string&) override {
        shown_.push_back(title);
        return true;
    }

  private:
    std::vector<std::string>& shown_;
};

TEST_F(ServiceTablesTest, ADueReminderIsShownWhileRunningAndOneMissedIsDeliveredAtLaunch) {
    std::vector<std::string> shown;
    LocalNotification reminder{"Title", "Text", "small_icon", "large_icon", now + kDay};
    int withBus = 0;
    int withoutBus = 0;
    {
        LocalNotificationScheduler running(*database, clock,
                                           std::make_unique<RecordingNotifier>(shown));
        // A null notifier stands for a machine with no desktop to show anything on.
        LocalNotificationScheduler silent(*database, clock, nullptr);
        withBus = running.SendNotification(reminder, "firstNot");
        EXPECT_EQ(running.CheckScheduledNotificationStatus(withBus), NotificationStatus::Scheduled);
        // Moves the clock exactly to the fire time, so a reminder is due at that second and not
        // only after it.
        now += kDay;
        running.Deliver();
        EXPECT_EQ(shown, std::vector<std::string>{"Title"});
        EXPECT_EQ(running.CheckScheduledNotificationStatus(withBus), NotificationStatus::Delivered);

        // The first fire time has passed, so the second reminder gets one a day ahead. The clock
        // then moves two days, which leaves it a day overdue.
        reminder.fireTime = now + kDay;
        withoutBus = silent.SendNotification(reminder, "secondNot");
        now += 2 * kDay;
        silent.Deliver();
        EXPECT_EQ(silent.CheckScheduledNotificationStatus(withoutBus),
                  NotificationStatus::Scheduled)
            << "no desktop to show it: it stays scheduled";
    }
    // Both earlier schedulers are gone and only the database remains, as after a restart. No
    // Deliver is called here: building the scheduler is what settles the overdue reminder, even
    // without a notifier.
    LocalNotificationScheduler nextLaunch(*database, clock, nullptr);
    EXPECT_EQ(nextLaunch.CheckScheduledNotificationStatus(withoutBus),
              NotificationStatus::Delivered);
    nextLaunch.CancelNotification(withoutBus);
    // A cancelled reminder and an id that was never given out read the same.
    EXPECT_EQ(nextLaunch.CheckScheduledNotificationStatus(withoutBus),
              NotificationStatus::Unavailable);
    EXPECT_EQ(nextLaunch.CheckScheduledNotificationStatus(12345), NotificationStatus::Unavailable);
}

std::shared_ptr<const ReviewOperation> Await(LocalReviewFlow& flow,
                                             std::shared_ptr<const ReviewOperation> operation) {
    // The limit of ten keeps an operation that waits for the player from looping forever. It then
    // comes back unfinished, so callers must check IsDone before relying on it.
    for (int delivery = 0; delivery < 10 && !operation->IsDone(); ++delivery) {
        flow.Deliver();
    }
    return operation;
}

TEST_F(ServiceTablesTest, TheRatingCardShowsAtMostOnceIn30DaysAndKeepsTheRating) {
    LocalReviewFlow flow(*database, screens, clock, {});
    auto manager = flow.CreateManager();
    const auto request = Await(flow, manager->RequestReviewFlow());
    ASSERT_EQ(request->Error(), ReviewErrorCode::NoError);
    ASSERT_TRUE(request->Result());
    const auto launch = Await(flow, manager->LaunchReviewFlow(*request->Result()));
    EXPECT_FALSE(launch->IsDone()) << "the launch waits for the card";
    ASSERT_NE(screens.Current(), nullptr);
    EXPECT_EQ(screens.Current()->Kind(), "rating");
    EXPECT_EQ(screens.Press("RateStar4"), "");
    // The press completes the operation directly; no further delivery is needed.
    EXPECT_TRUE(launch->IsDone());
    ASSERT_EQ(flow.Prompts().size(), 1u);
    EXPECT_EQ(flow.Prompts()[0].rating, 4);

    now += 29 * kDay;
    auto again = flow.CreateManager();
    // The inner Await finishes the request, whose result is dereferenced to launch the flow. The
    // launch then completes as usual, so a caller cannot tell from it that no card was shown.
    const auto soon =
        Await(flow, again->LaunchReviewFlow(*Await(flow, again->RequestReviewFlow())->Result()));
    EXPECT_TRUE(soon->IsDone());
    EXPECT_FALSE(screens.showing()) << "inside 30 days: no card";

    // 31 days after the first card. The launch on day 29 showed nothing and does not start the
    // wait again, or no card would appear here.
    now += 2 * kDay;
    Await(flow, again->LaunchReviewFlow(ReviewInfo{1}));
    ASSERT_TRUE(screens.showing());
    EXPECT_EQ(screens.Press("RateNotNow"), "");
    // Declining is recorded as a prompt without a rating, not left out.
    EXPECT_EQ(flow.Prompts().back().rating, std::nullopt);
}

TEST_F(ServiceTablesTest, AFailedRequestHandsOutNoTicket) {
    LocalReviewFlow flow(*database, screens, clock, {true});
    const auto request = Await(flow, flow.CreateManager()->RequestReviewFlow());
    EXPECT_EQ(request->Error(), ReviewErrorCode::ErrorRequestingFlow);
    // The result is empty after an error, so it has to be checked before it is dereferenced.
    EXPECT_FALSE(request->Result());
}

TEST(NetworkReachabilityTest, AnUpNonLoopbackInterfaceWithAnAddressMeansALocalNetwork) {
    SKIP_IN_WEB_BUILD("a page has no network interfaces to list");
    // The three flags say, in order, whether the interface is up, is a loopback and has an
    // address. Each of the samples other than the wired one fails on exactly one of them.
    const NetworkInterface loopback{"lo", true, true, true};
    const NetworkInterface wired{"eth0", true, false, true};
    const NetworkInterface down{"wlan0", false, false, true};
    const NetworkInterface bare{"eth1", true, false, false};
    struct Case {
        std::vector<NetworkInterface> interfaces;
        NetworkReachability expected;
    };
    // One suitable interface is enough, wherever it stands in the list; an empty list counts as no
    // network.
    const std::vector<Case> cases{
        {{}, NetworkReachability::NotReachable},
        {{loopback}, NetworkReachability::NotReachable},
        {{loopback, down, bare}, NetworkReachability::NotReachable},
        {{loopback, wired}, NetworkReachability::ReachableViaLocalAreaNetwork},
        {{down, wired}, NetworkReachability::ReachableViaLocalAreaNetwork},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReachabilityOf(c.interfaces), c.expected) << c.interfaces.size();
    }
    // The machine's own list can be read (a container has at least its loopback).
    EXPECT_FALSE(SystemNetworkInterfaces().empty());
}

}  // namespace
}  // namespace platform
