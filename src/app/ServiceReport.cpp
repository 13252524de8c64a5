/*
 * Builds the replies about advertisements and the local services by reading the scene's service
 * objects and the components that use them. DescribeServices also runs a network check, so calling
 * it can change the flag it reports. Its lists start as empty arrays, so a service with no entries
 * gives [] and not null.
 */
#include "app/ServiceReport.h"

#include "app/GameScene.h"
#include "flow/GameManager.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/ServiceClock.h"
#include "services/AdManager.h"
#include "services/BackgroundTaskManager.h"
#include "services/PlayGames.h"

namespace skyvolley {

namespace {

const char* FormatName(platform::AdFormat format) {
    switch (format) {
        case platform::AdFormat::Interstitial:
            return "interstitial";
        case platform::AdFormat::RewardedVideo:
            return "rewarded";
        // Banner shares the final return with values outside the enum, so each path returns a
        // name.
        case platform::AdFormat::Banner:
            break;
    }
    return "banner";
}

// A default-constructed value is JSON null. As a ReplyJson it gives both branches of the
// conditional expressions below the same type.
ReplyJson Nothing() {
    return ReplyJson();
}

}  // namespace

ReplyJson DescribeAds(GameScene& game) {
    ReplyJson ads;
    // The cast gives null both when no screen is up and when the screen is not an ad, so "showing"
    // is true for an ad alone.
    const auto* shown =
        dynamic_cast<const platform::AdScreen*>(game.services().screens().Current());
    ads["showing"] = shown != nullptr;
    if (shown != nullptr) {
        ads["format"] = FormatName(shown->format());
        ads["unit"] = shown->unitId();
        ads["elapsed"] = ReportNumber(shown->elapsed());
        ads["timeLeft"] = ReportNumber(shown->timeLeft());
        ads["closable"] = shown->closable();
        ads["label"] = "Advertisement";
    }
    if (const AdManager* manager = game.adManager) {
        ads["interstitialAdLoaded"] = manager->interstitialAdLoaded;
        ads["interstitialLoaded"] = manager->interstitialView.IsLoaded();
        ads["reviveVideoLoaded"] = manager->rewardBasedVideoAd.IsLoaded();
        ads["skillVideoLoaded"] = manager->rewardBasedSkillVideoAd.IsLoaded();
        ads["reviveRetryIn"] = ReportNumber(manager->reviveRetryIn());
    }
    ads["requests"] = game.services().ads().requests();
    return ads;
}

ReplyJson DescribeServices(GameScene& game) {
    platform::LocalServices& services = game.services();
    ReplyJson reply;
    // The client is a static pointer that may be null; no client reads as signed out.
    const platform::GameServiceClient* client = PlayGames::platform;
    reply["signedIn"] = client != nullptr && client->IsSignedIn();
    reply["player"] = services.gameService().PlayerName();

    ReplyJson board = ReplyJson::array();
    int rank = 0;
    const std::string leaderboard =
        game.playGames != nullptr ? game.playGames->leaderboardID : std::string();
    for (const auto& entry : services.gameService().Leaderboard(leaderboard)) {
        // Rank is the position in the list as Leaderboard returns it, counted from 1, so equal
        // scores get different ranks. Each inner pair starts with a string, which makes the braces
        // a JSON object and not a nested array.
        board.push_back({{"rank", ++rank},
                         {"score", entry.score},
                         {"date", platform::UtcDateTime(entry.reportedAt)}});
    }
    reply["leaderboard"] = std::move(board);

    ReplyJson unlocked = ReplyJson::array();
    for (const auto& achievement : services.gameService().Unlocked()) {
        unlocked.push_back({{"id", achievement.id},
                            {"unlockedAt", platform::UtcDateTime(achievement.unlockedAt)}});
    }
    reply["achievements"] = std::move(unlocked);

    ReplyJson reminders = ReplyJson::array();
    for (const auto& entry : services.notifications().Entries()) {
        reminders.push_back({{"id", entry.id},
                             {"channel", entry.channel},
                             {"fireTime", platform::UtcDateTime(entry.fireTime)},
                             {"status", entry.status}});
    }
    reply["reminders"] = std::move(reminders);

    ReplyJson prompts = ReplyJson::array();
    for (const auto& prompt : services.review().Prompts()) {
        // A prompt without a rating reports null, which keeps it apart from any number.
        prompts.push_back({{"shownAt", platform::UtcDateTime(prompt.shownAt)},
                           {"rating", prompt.rating ? ReplyJson(*prompt.rating) : Nothing()}});
    }
    reply["reviewPrompts"] = std::move(prompts);

    if (game.backgroundTaskManager != nullptr) {
        // Has to run before networkConnected is read, or the reply would carry the result of an
        // earlier check.
        game.backgroundTaskManager->CheckNetwork();
    }
    reply["networkConnected"] = GameManager::networkConnected;
    const platform::ServiceScreen* screen = services.screens().Current();
    reply["screen"] = screen != nullptr ? ReplyJson(std::string(screen->Kind())) : Nothing();
    reply["now"] = platform::UtcDateTime(services.clock()());
    return reply;
}

}  // namespace skyvolley
