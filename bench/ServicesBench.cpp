#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/platform/TempPrefs.h"
#include "platform/services/LocalServices.h"

namespace {

// Every frame of the game passes real time to the outside services and hands out their
// answers; with the three reminders scheduled and both rewarded videos waiting, that is the
// whole of what the services cost a frame while nothing comes due.
void BM_ServicesFrame(benchmark::State& state) {
    test_support::TempPrefs prefs;
    platform::LocalServices services({});
    const std::unique_ptr<platform::Ad> revive =
        services.ads().Create(platform::AdFormat::RewardedVideo, "revive");
    const std::unique_ptr<platform::Ad> skill =
        services.ads().Create(platform::AdFormat::RewardedVideo, "skill");
    revive->Load({});
    skill->Load({});
    for (int day : {1, 3, 5}) {
        platform::LocalNotification reminder;
        reminder.fireTime = platform::SystemSeconds() + day * 24 * 60 * 60;
        services.notifications().SendNotification(reminder, "firstNot");
    }
    for (auto _ : state) {
        services.Advance(1.0f / 60.0f);
        services.Deliver();
    }
}
BENCHMARK(BM_ServicesFrame);

// A score report while signed in: the leaderboard's tie check, the insert and the trim to ten,
// each committed to the preference database.
void BM_ScoreReport(benchmark::State& state) {
    test_support::TempPrefs prefs;
    platform::LocalServices services({});
    services.gameService().Authenticate({});
    for (int delivery = 0; delivery < platform::LocalGameService::kSignInDeliveries; ++delivery) {
        services.Deliver();
    }
    std::int64_t score = 1;
    for (auto _ : state) {
        services.gameService().ReportScore(++score, "board", {});
    }
}
BENCHMARK(BM_ScoreReport);

// An achievement reported again: every new high score does this for each one below it.
void BM_AchievementReportedAgain(benchmark::State& state) {
    test_support::TempPrefs prefs;
    platform::LocalServices services({});
    services.gameService().Authenticate({});
    for (int delivery = 0; delivery < platform::LocalGameService::kSignInDeliveries; ++delivery) {
        services.Deliver();
    }
    services.gameService().ReportProgress("achievement_score_1000", 100.0, {});
    for (auto _ : state) {
        services.gameService().ReportProgress("achievement_score_1000", 100.0, {});
    }
}
BENCHMARK(BM_AchievementReportedAgain);

}  // namespace
