// What the player sees: the game's screens drawn headless by the same code as the window, each
// compared with a committed reference picture. The references are renewed with
// tools/renew-references.sh (see README.md) after a deliberate change of the look.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WebSkips.h"
#include "app/DefaultContent.h"
#include "app/GameContent.h"
#include "app/HeadlessRunner.h"
#include "app/ScreenCapture.h"
#include "flow/GameManager.h"
#include "looks/SceneRenderer.h"
#include "platform/GameObject.h"
#include "platform/TempPrefs.h"
#include "platform/render/PngWriter.h"
#include "progression/CannonController.h"
#include "progression/ScoreManager.h"
#include "services/PlayGames.h"

namespace {

namespace fs = std::filesystem;
using skyvolley::HeadlessRunner;

using test_support::LoadPng;
using test_support::Picture;
using test_support::SavePicture;
using test_support::ScreenSession;

constexpr int kWidth = test_support::kScreenWidth;
constexpr int kHeight = test_support::kScreenHeight;

// One machine draws the same picture every time; another may rasterize text a little
// differently. A pixel differs when a channel is off by more than kPixelThreshold; a picture
// matches while few pixels differ and the mean difference stays small.
constexpr int kPixelThreshold = 24;
constexpr double kMaxDifferingShare = 0.005;
constexpr double kMaxMeanDifference = 1.5;

const fs::path& ReferenceDir() {
    // Named by the build, not by __FILE__: a compiler cache may make __FILE__ relative.
    static const fs::path dir = SKYVOLLEY_REFERENCES_DIR;
    return dir;
}

bool RenewingReferences() {
    const char* renew = std::getenv("SKYVOLLEY_RENEW_REFERENCES");
    return renew != nullptr && std::string(renew) == "1";
}

struct Difference {
    double mean = 0.0;          // over every colour channel of every pixel
    double differingShare = 0;  // of the pixels
    bool sameSize = false;

    bool Matches() const {
        return sameSize && mean <= kMaxMeanDifference && differingShare <= kMaxDifferingShare;
    }
};

std::ostream& operator<<(std::ostream& out, const Difference& d) {
    return out << "mean channel difference " << d.mean << " (at most " << kMaxMeanDifference
               << "), differing pixels " << d.differingShare * 100.0 << "% (at most "
               << kMaxDifferingShare * 100.0 << "%)" << (d.sameSize ? "" : ", sizes differ");
}

// Compares the colour of two pictures; where diff is given it receives a picture of where they
// differ (red), over a faint copy of the expected one.
Difference Compare(const Picture& actual, const Picture& expected, Picture* diff = nullptr) {
    Difference result;
    result.sameSize = actual.width == expected.width && actual.height == expected.height;
    if (!result.sameSize) {
        return result;
    }
    const std::size_t pixels = static_cast<std::size_t>(actual.width) * actual.height;
    if (diff != nullptr) {
        *diff = Picture{actual.width, actual.height, std::vector<std::uint8_t>(pixels * 4, 255)};
    }
    double total = 0.0;
    std::size_t differing = 0;
    for (std::size_t p = 0; p < pixels; ++p) {
        int largest = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(actual.rgba[p * 4 + c] - expected.rgba[p * 4 + c]);
            total += delta;
            largest = std::max(largest, delta);
        }
        const bool differs = largest > kPixelThreshold;
        differing += differs ? 1 : 0;
        if (diff != nullptr) {
            for (int c = 0; c < 3; ++c) {
                const int faint = 192 + expected.rgba[p * 4 + c] / 4;
                diff->rgba[p * 4 + c] =
                    static_cast<std::uint8_t>(differs ? (c == 0 ? 255 : 0) : faint);
            }
        }
    }
    result.mean = total / static_cast<double>(pixels * 3);
    result.differingShare = static_cast<double>(differing) / static_cast<double>(pixels);
    return result;
}

// The mean colour of a rectangle given in reference pixels (1080 x 1920).
std::array<double, 3> MeanColour(const Picture& picture, int x, int y, int width, int height) {
    const double scale = static_cast<double>(picture.width) / 1080.0;
    const int x0 = static_cast<int>(x * scale);
    const int y0 = static_cast<int>(y * scale);
    const int x1 = static_cast<int>((x + width) * scale);
    const int y1 = static_cast<int>((y + height) * scale);
    std::array<double, 3> sum{};
    for (int row = y0; row < y1; ++row) {
        for (int column = x0; column < x1; ++column) {
            const std::size_t at = (static_cast<std::size_t>(row) * picture.width + column) * 4;
            for (int c = 0; c < 3; ++c) {
                sum[c] += picture.rgba[at + c];
            }
        }
    }
    const double count = static_cast<double>((x1 - x0) * (y1 - y0));
    return {sum[0] / count, sum[1] / count, sum[2] / count};
}

double ColourDistance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The screens, each reached from a fresh start by the same commands every time.
void StartScreen(ScreenSession& s) {
    s.Do("wait 1");
}
void GameInProgress(ScreenSession& s) {
    s.Do("tap StartButton");
    s.Do("wait 1.5");
    s.Do("shoot 150");
    s.Do("round");
    s.Do("shoot 215");
    s.Do("wait 0.7");  // the volley in flight
}
void PausePanel(ScreenSession& s) {
    GameInProgress(s);
    s.Do("tap PauseButton");
    s.Do("wait 0.5");
}
void SettingsPanel(ScreenSession& s) {
    s.Do("wait 0.5");
    s.Do("tap SettingsPanelActivation");
    s.Do("wait 0.5");
}
// Straight shots until the blocks reach the line and the lost game's interstitial comes.
void PlayUntilTheInterstitial(ScreenSession& s) {
    s.Do("tap StartButton");
    s.Do("wait 1.5");
    for (int round = 0; round < 60 && !s.game().ServiceScreenShowing(); ++round) {
        s.Do(round % 2 == 0 ? "shoot 175" : "shoot 185");
        s.Do("round");
    }
    ASSERT_TRUE(s.game().ServiceScreenShowing()) << "no interstitial came";
}
void EndScreen(ScreenSession& s) {
    PlayUntilTheInterstitial(s);
    s.Do("wait 5");
    s.Do("tap AdClose");
    s.Do("round");
    ASSERT_TRUE(s.manager().endPanel->activeInHierarchy()) << "the game did not end";
    s.Do("wait 1");
}
// Two seconds in: not closable yet.
void Interstitial(ScreenSession& s) {
    PlayUntilTheInterstitial(s);
    s.Do("wait 2");
}
// The coin reward's video from the start screen, with its countdown.
void RewardedVideo(ScreenSession& s) {
    s.Do("wait 1");
    s.Do("tap ShowRewardVideo");
    s.Do("wait 3");
}
// Scores reported by a signed-in player, a second apart.
void ReportScores(ScreenSession& s) {
    s.Do("wait 1");
    for (const int score : {1200, 36000, 8800}) {
        s.game().playGames->AddScoreToLeaderboard(score);
        s.Do("wait 1");
    }
}
void Leaderboard(ScreenSession& s) {
    ReportScores(s);
    s.Do("tap ShowLeaderboard");
    s.Do("wait 0.1");
}
void Achievements(ScreenSession& s) {
    ReportScores(s);
    s.Do("tap ShowAchievements");
    s.Do("wait 0.1");
}
void RatingCard(ScreenSession& s) {
    s.Do("wait 1");
    ASSERT_TRUE(s.game().ServiceScreenShowing()) << "the tenth launch shows the rating card";
}
void TenthLaunch() {
    platform::Prefs::SetInt("SessionCount", 9);
}

// A tall phone (9:19.5) shows the same screen with bars above and below it.
constexpr int kTallHeight = kWidth * 195 / 90;
// A player with cannons 1 to 3 (3 in use), the gems for cannon 4 and part of cannon 5's
// price, and the coins for skills 1 and 3 but not 2 and 4.
void StoreProgress(ScreenSession& s) {
    s.Do(R"(set-pref UserModel text {"Items":[{"Coin":18,"Gem1":9,"Gem2":7,"Gem3":4,"Gem4":2,)"
         R"("ActiveCannon":3,"HaveCannons":[1,2,3],"SoundMusic":1.0,"SoundEffect":1.0,)"
         R"("EffectsOpen":true,"AutoSpeedButtonClick":false,"Background3d":false}]})");
    s.game().scoreManager->UpdateTokenText();
    s.game().cannonController->InitActiveCannon();
}
void CannonShop(ScreenSession& s) {
    StoreProgress(s);
    s.Do("tap SkinsButton");
    s.Do("wait 0.5");
}
void GemExchange(ScreenSession& s) {
    StoreProgress(s);
    s.Do("tap ShopPanelActivation");
    s.Do("wait 0.5");
}
void SkillsPanel(ScreenSession& s) {
    StoreProgress(s);
    s.Do("tap StartButton");
    s.Do("wait 1.5");
    s.Do("tap InGameSkillsButton");
    s.Do("wait 0.5");
}
void BuyDialog(ScreenSession& s) {
    CannonShop(s);
    s.Do("tap SureModal 5");
    s.Do("wait 0.3");
}

struct Screen {
    const char* name;
    std::function<void(ScreenSession&)> reach;
    int height = kHeight;
    std::function<void()> prepare = {};
};

void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.name;
}

const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens = {
        {"start", StartScreen},
        {"game", GameInProgress},
        {"end", EndScreen},
        {"pause", PausePanel},
        {"settings", SettingsPanel},
        {"game-tall", GameInProgress, kTallHeight},
        {"interstitial", Interstitial},
        {"rewarded", RewardedVideo},
        {"leaderboard", Leaderboard},
        {"achievements", Achievements},
        {"rating", RatingCard, kHeight, TenthLaunch},
        {"shop", CannonShop},
        {"gems", GemExchange},
        {"skills", SkillsPanel},
        {"dialog", BuyDialog},
    };
    return screens;
}

fs::path ReferenceOf(std::string_view name) {
    return ReferenceDir() / (std::string(name) + ".png");
}

// Keeps what a failed comparison drew, and where it differed, for a person to look at.
void KeepFailure(std::string_view name, const Picture& actual, const Picture& diff) {
    const fs::path dir = fs::current_path() / "screenshot-failures";
    std::error_code ignored;
    fs::create_directories(dir, ignored);
    SavePicture(actual, dir / (std::string(name) + ".actual.png"));
    SavePicture(diff, dir / (std::string(name) + ".diff.png"));
    ADD_FAILURE() << "drawn and differing pixels kept in " << dir;
}

class ScreenshotTest : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreenshotTest, LooksLikeItsReference) {
    const Screen& screen = GetParam();
    ScreenSession session(screen.prepare);
    screen.reach(session);
    if (HasFatalFailure()) {
        return;
    }
    const Picture actual = session.Capture(kWidth, screen.height);
    ASSERT_EQ(actual.width, kWidth);
    ASSERT_EQ(actual.height, screen.height);
    const fs::path reference = ReferenceOf(screen.name);
    if (RenewingReferences()) {
        ASSERT_TRUE(SavePicture(actual, reference));
        GTEST_SKIP() << "renewed " << reference;
    }
    const std::optional<Picture> expected = LoadPng(reference);
    ASSERT_TRUE(expected) << "no reference " << reference
                          << "; tools/renew-references.sh draws the references";
    Picture diff;
    const Difference difference = Compare(actual, *expected, &diff);
    EXPECT_TRUE(difference.Matches()) << screen.name << ": " << difference;
    if (!difference.Matches()) {
        KeepFailure(screen.name, actual, diff);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenshotTest, ::testing::ValuesIn(Screens()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The tolerance must not hide a whole screen: every reference fails against every other.
TEST(ScreenshotReferencesTest, EveryScreenFailsAgainstEveryOtherReference) {
    if (RenewingReferences()) {
        GTEST_SKIP() << "references are being renewed";
    }
    std::vector<std::pair<std::string, Picture>> references;
    for (const Screen& screen : Screens()) {
        std::optional<Picture> picture = LoadPng(ReferenceOf(screen.name));
        ASSERT_TRUE(picture) << ReferenceOf(screen.name);
        references.emplace_back(screen.name, std::move(*picture));
    }
    for (const auto& [name, picture] : references) {
        for (const auto& [otherName, other] : references) {
            if (name != otherName) {
                const Difference difference = Compare(picture, other);
                EXPECT_FALSE(difference.Matches()) << name << " vs " << otherName;
            }
        }
    }
}

// A panel that should show and does not is caught, both against the reference and by the
// colour where the panel sits.
TEST(ScreenshotReferencesTest, APausePanelThatFailsToShowIsCaught) {
    if (RenewingReferences()) {
        GTEST_SKIP() << "references are being renewed";
    }
    ScreenSession session;
    PausePanel(session);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const Picture paused = session.Capture();
    session.manager().pausedPanel->SetActive(false);
    const Picture unpaused = session.Capture();

    const std::optional<Picture> reference = LoadPng(ReferenceOf("pause"));
    ASSERT_TRUE(reference);
    EXPECT_TRUE(Compare(paused, *reference).Matches());
    EXPECT_FALSE(Compare(unpaused, *reference).Matches()) << Compare(unpaused, *reference);

    // The middle of the screen, where the panel's buttons are.
    const auto panelArea = [](const Picture& p) { return MeanColour(p, 240, 760, 600, 400); };
    EXPECT_GT(ColourDistance(panelArea(paused), panelArea(unpaused)), 30.0);
    EXPECT_LT(ColourDistance(panelArea(paused), panelArea(*reference)), 6.0);
}

// The runner's screenshot command: the same drawing as the window's, written where it is told.
TEST(RunnerScreenshotTest, WritesTheCurrentFrameAndSaysWhereAndHowLarge) {
    ScreenSession session;
    session.Do("tap SettingsPanelActivation");
    const fs::path file = session.dir() / "shot.png";
    EXPECT_EQ(session.Reply("screenshot " + file.string() + " 540 960"),
              R"({"ok":true,"command":"screenshot","file":")" + file.string() +
                  R"(","width":540,"height":960})");
    const std::optional<Picture> written = LoadPng(file);
    ASSERT_TRUE(written);
    const Difference difference = Compare(*written, session.Capture());
    EXPECT_EQ(difference.mean, 0.0) << "the command drew something else than the screen";

    const fs::path full = session.dir() / "full.png";
    EXPECT_NE(session.Reply("screenshot " + full.string()).find(R"("width":1080,"height":1920)"),
              std::string::npos);
    const std::optional<Picture> fullSize = LoadPng(full);
    ASSERT_TRUE(fullSize);
    EXPECT_EQ(fullSize->width, 1080);
    EXPECT_EQ(fullSize->height, 1920);
}

TEST(RunnerScreenshotTest, BadRequestsAreRefusedAndTheRunGoesOn) {
    ScreenSession session;
    const std::string unwritable = (session.dir() / "missing" / "a.png").string();
    const struct {
        std::string line;
        std::string error;  // the start of the reply's error
    } cases[] = {
        {"screenshot", "usage: screenshot FILE [WIDTH HEIGHT]"},
        {"screenshot a.png 540", "usage: screenshot FILE [WIDTH HEIGHT]"},
        {"screenshot a.png 0 960", "WIDTH and HEIGHT must be whole numbers from 1 to 4096"},
        {"screenshot a.png 540 4097", "WIDTH and HEIGHT must be whole numbers from 1 to 4096"},
        {"screenshot a.png 54.5 960", "WIDTH and HEIGHT must be whole numbers from 1 to 4096"},
        {"screenshot " + unwritable, "cannot write " + unwritable},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(session.Reply(c.line).rfind(
                      R"({"ok":false,"command":"screenshot","error":")" + c.error, 0),
                  0u)
            << c.line << " -> " << session.Reply(c.line);
    }
    EXPECT_FALSE(fs::exists(session.dir() / "missing"));
    EXPECT_FALSE(fs::exists("a.png"));
    session.Do("tap StartButton");
}

}  // namespace
