// The windowed game: the window's rules for focus, minimising, quitting and touches, tried on
// the shell without a display, and the real game in a real window on a virtual X display.

#include "app/WindowShell.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "WebSkips.h"
#include "app/DefaultContent.h"
#include "app/GameContent.h"
#include "app/XvfbSession.h"
#include "flow/ClassWideState.h"
#include "flow/GameManager.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/TempPrefs.h"
#include "platform/ui/UiSystem.h"
#include "progression/MapManager.h"
#include "progression/SkillManager.h"
#include "services/AdManager.h"
#include "services/Analytics.h"
#include "sound/AudioManager.h"
#include "sound/MixerSession.h"

namespace {

using namespace std::chrono_literals;
using skyvolley::GameManager;
using skyvolley::WindowShell;

SDL_Event WindowEvent(Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return event;
}

SDL_Event MouseButton(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    return event;
}

std::size_t PausesLogged() {
    const auto& events = skyvolley::Analytics::Logged();
    return static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(),
                      [](const skyvolley::AnalyticsEvent& e) { return e.name == "pause_basti"; }));
}

// The window shell with its scene on a fresh store, never opened: no display is needed.
class WindowShellTest : public ::testing::Test {
  protected:
    void SetUp() override { MakeShell({}); }
    void TearDown() override { shell_.reset(); }

    void MakeShell(WindowShell::Options options) {
        shell_.reset();
        skyvolley::ResetClassWideState();
        shell_ = std::make_unique<WindowShell>(test_support::DefaultContent(),
                                               skyvolley::SceneSwitches{}, options);
        Frames(2);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            shell_->game().Frame(1.0f / 60.0f);
        }
    }
    void Tap(std::string_view name) {
        ASSERT_TRUE(shell_->game().ui().Tap(name).pressed()) << name;
        Frames(3);
    }
    GameManager& manager() { return *shell_->game().gameManager; }
    bool PausePanelShown() { return manager().pausedPanel->activeInHierarchy(); }

    test_support::TempPrefs prefs_;
    std::unique_ptr<WindowShell> shell_;
};

struct BackgroundCase {
    const char* name;
    Uint8 event;
};

class WindowBackgroundTest : public WindowShellTest,
                             public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(WindowBackgroundTest, PausesAGameInPlayOnceAsThePauseButtonWould) {
    Tap("StartButton");
    ASSERT_TRUE(WindowShell::GameInPlay(shell_->game()));

    EXPECT_TRUE(shell_->HandleEvent(WindowEvent(GetParam().event)));
    EXPECT_TRUE(GameManager::gamePaused);
    EXPECT_TRUE(PausePanelShown());
    EXPECT_EQ(shell_->game().scene().time().timeScale(), 0.0f);
    EXPECT_EQ(PausesLogged(), 1u);

    // Already paused: a second focus loss or minimise presses nothing.
    shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(PausesLogged(), 1u);

    // Coming back leaves the game paused until the player presses resume.
    shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Frames(5);
    EXPECT_TRUE(PausePanelShown());
    Tap("ResumeButton");
    EXPECT_FALSE(PausePanelShown());
}

INSTANTIATE_TEST_SUITE_P(Events, WindowBackgroundTest,
                         ::testing::Values(BackgroundCase{"FocusLost", SDL_WINDOWEVENT_FOCUS_LOST},
                                           BackgroundCase{"Minimised", SDL_WINDOWEVENT_MINIMIZED},
                                           BackgroundCase{"Hidden", SDL_WINDOWEVENT_HIDDEN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowShellTest, LosingFocusOutsideAGameInPlayPausesNothing) {
    // The start screen.
    shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(PausePanelShown());
    EXPECT_TRUE(manager().startPanel->activeInHierarchy());

    // The end screen of a lost game.
    Tap("StartButton");
    manager().EndPanelActivation();
    Frames(2);
    shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(PausePanelShown());
    EXPECT_TRUE(manager().endPanel->activeInHierarchy());
    EXPECT_EQ(PausesLogged(), 0u);
}

// A shell whose scene plays through the real mixer (dummy driver), with the game's clips.
class WindowSoundTest : public WindowShellTest {
  protected:
    void SetUp() override {
        SKIP_WITHOUT_MIXER();
        mixer_.emplace();
        WindowShellTest::SetUp();
    }
    void TearDown() override {
        WindowShellTest::TearDown();
        mixer_.reset();
    }
    std::optional<test_support::MixerSession> mixer_;
};

TEST_F(WindowSoundTest, TheBackgroundIsSilentAndTheFocusBringsTheSoundBack) {
    // The start screen: the music plays and nothing pauses the game.
    ASSERT_EQ(Mix_PlayingMusic(), 1);
    for (const Uint8 away : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        shell_->HandleEvent(WindowEvent(away));
        EXPECT_EQ(Mix_PausedMusic(), 1);
        shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
        EXPECT_EQ(Mix_PausedMusic(), 1) << "shown again, but not yet in focus";
        shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        EXPECT_EQ(Mix_PausedMusic(), 0);
    }

    // In a game, losing the focus pauses it; the focus brings the effects back, but the music
    // waits for the resume button, as the pause wants.
    Tap("StartButton");
    shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_TRUE(PausePanelShown());
    shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(platform::AudioMixer::IsSuspended());
    EXPECT_EQ(Mix_PausedMusic(), 1);
    Tap("ResumeButton");
    EXPECT_EQ(Mix_PausedMusic(), 0);
}

TEST_F(WindowShellTest, ResumingGameStillPausesWhenFocusGoes) {
    Tap("StartButton");
    Tap("PauseButton");
    ASSERT_TRUE(shell_->game().ui().Tap("ResumeButton").pressed());
    shell_->game().Frame(1.0f / 60.0f);
    ASSERT_TRUE(GameManager::gamePaused);  // the 0.15 s after resume
    ASSERT_FALSE(PausePanelShown());

    EXPECT_TRUE(WindowShell::PauseIfPlaying(shell_->game()));
    EXPECT_TRUE(PausePanelShown());
    EXPECT_EQ(PausesLogged(), 2u);
}

TEST_F(WindowShellTest, TheBuiltInPlayerIsNotPausedNorDisturbedByTheMouse) {
    WindowShell::Options options;
    options.autoplay = true;
    MakeShell(options);
    Tap("StartButton");
    ASSERT_TRUE(WindowShell::GameInPlay(shell_->game()));
    shell_->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 540, 960));
    EXPECT_EQ(shell_->game().touches().queuedEventCount(), 0u);
    shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(PausePanelShown());
    EXPECT_EQ(PausesLogged(), 0u);
}

// A component that fails in one frame, as a programming error would.
class FailsOnce : public platform::Component {
  public:
    void Update() override {
        if (!failed) {
            failed = true;
            throw std::runtime_error("the block has no label");
        }
    }
    bool failed = false;
};

// Before, such a fault ended the windowed game with an abort (exit code 134).
TEST_F(WindowShellTest, AFaultInAFrameIsLoggedAndTheGameGoesOn) {
    auto& fault = shell_->game().scene().CreateObject("Faulty").AddComponent<FailsOnce>();
    const double before = shell_->game().scene().time().time();
    for (int i = 0; i < 5; ++i) {
        ASSERT_NO_THROW(shell_->PlayFrame(1.0f / 60.0f));
    }
    EXPECT_TRUE(fault.failed);
    EXPECT_EQ(prefs_.LinesContaining("Window: a frame failed, playing on: the block has no label"),
              1u);
    EXPECT_GT(shell_->game().scene().time().time(), before);
    Tap("StartButton");
    EXPECT_TRUE(manager().gameStart);
}

TEST_F(WindowShellTest, QuitAndCloseEndTheLoopOtherEventsDoNot) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(shell_->HandleEvent(quit));
    EXPECT_FALSE(shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE)));
    EXPECT_TRUE(shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESIZED)));
    EXPECT_TRUE(shell_->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10)));
}

// Without an open window touches map from the reference frame; the mouse is the first finger.
TEST_F(WindowShellTest, TheMouseIsTheFirstFingerOfTheScene) {
    shell_->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 540, 1100));
    shell_->HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 540, 1100));
    EXPECT_EQ(shell_->game().touches().queuedEventCount(), 2u);
    shell_->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));  // cancels what is held
    Frames(3);
    EXPECT_EQ(shell_->game().touches().queuedEventCount(), 0u);
}

// ---- The real window, on a virtual display of the test's own ----

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int StoredInt(const fs::path& dataDir, const std::string& key) {
    platform::Prefs::Close();
    platform::Prefs::Open(dataDir / platform::kPreferenceFileName);
    const int value = platform::Prefs::GetInt(key, 0);
    platform::Prefs::Close();
    return value;
}

class RealWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SKIP_IN_WEB_BUILD("it starts the game and Xvfb as child processes");
        if (!test_support::XvfbServer::Program()) {
            GTEST_SKIP() << "Xvfb is not installed (./check installs it): no real window test";
        }
        server_.emplace(scratch_.Path() / "xvfb.log", 1024, 768);
        ASSERT_TRUE(server_->ok()) << server_->error();
    }

    // The game in a window on the test's display, its data and log in the scratch folder.
    std::unique_ptr<test_support::ChildProcess> StartGame(
        std::vector<std::string> flags, const std::string& audioDriver = "dummy") {
        std::vector<std::string> arguments = {SKYVOLLEY_BINARY, "--data-dir", DataDir().string(),
                                              "--seed", "3"};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        // No sound device is needed to play; the window is what is being tried. Under the
        // sanitizers the window's system libraries (D-Bus, the GL driver) keep allocations for
        // the life of the process, which the leak checker would blame on the game; the game's
        // own code is leak-checked in this process, by the tests above and the screenshot tests.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions = std::string(asan != nullptr ? asan : "") +
                                        (asan != nullptr ? ":" : "") + "detect_leaks=0";
        const auto environment =
            test_support::EnvironmentWith({{"DISPLAY", server_->display()},
                                           {"SDL_AUDIODRIVER", audioDriver},
                                           {"ASAN_OPTIONS", asanOptions}},
                                          {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        auto game = std::make_unique<test_support::ChildProcess>(arguments, environment,
                                                                 scratch_.Path() / "game.out");
        EXPECT_TRUE(game->started());
        return game;
    }

    fs::path DataDir() const { return scratch_.Path() / "data"; }
    std::string Log() const { return ReadText(DataDir() / "skyvolley.log"); }
    std::string Output() const { return ReadText(scratch_.Path() / "game.out"); }

    // Waits until the log holds the text; false if it did not come in time.
    bool WaitForLog(std::string_view text, std::chrono::seconds patience) const {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Log().find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    test_support::TempDir scratch_;
    std::optional<test_support::XvfbServer> server_;
};

TEST_F(RealWindowTest, AutoplayPlaysInTheWindowAndQuitsCleanlyWhenTimeIsUp) {
    auto game = StartGame({"--autoplay", "--quit-after", "8"});
    EXPECT_EQ(game->Wait(90s), 0) << Output();
    const std::string log = Log();
    // A virtual display has no graphics card: its OpenGL is emulated, and SDL's own software
    // drawing is the cheaper of the two.
    EXPECT_NE(log.find("Window: renderer software"), std::string::npos) << log;
    EXPECT_NE(log.find("oyunu_baslatti"), std::string::npos) << "the bot never started a game\n"
                                                             << log;
    EXPECT_NE(log.find("yeni_round"), std::string::npos) << "no round was played\n" << log;
    EXPECT_NE(log.find("Window: quitting after the time asked for"), std::string::npos) << log;
    EXPECT_GE(StoredInt(DataDir(), "PlayCount"), 1);
}

TEST_F(RealWindowTest, WithNoSoundDeviceTheGameSaysSoOnceAndPlaysOn) {
    auto game = StartGame({"--autoplay", "--quit-after", "4"}, "no-such-audio-driver");
    EXPECT_EQ(game->Wait(90s), 0) << Output();
    const std::string log = Log();
    EXPECT_NE(log.find("Audio: no sound device, playing silently"), std::string::npos) << log;
    std::size_t audioLines = 0;
    for (std::size_t at = log.find("Audio:"); at != std::string::npos;
         at = log.find("Audio:", at + 1)) {
        ++audioLines;
    }
    EXPECT_EQ(audioLines, 1u) << log;
    EXPECT_NE(log.find("oyunu_baslatti"), std::string::npos) << "the game never started\n" << log;
}

TEST_F(RealWindowTest, SigtermDuringPlayQuitsCleanlyAndKeepsWhatWasPlayed) {
    auto game = StartGame({"--autoplay"});
    ASSERT_TRUE(WaitForLog("yeni_round", 60s)) << Log() << Output();
    ASSERT_TRUE(game->Signal(SIGTERM));
    EXPECT_EQ(game->Wait(30s), 0) << Output();
    EXPECT_NE(Log().find("Window: closed"), std::string::npos) << Log();
    EXPECT_GE(StoredInt(DataDir(), "PlayCount"), 1);
    EXPECT_GE(StoredInt(DataDir(), "SessionCount"), 1);
}

TEST(WindowWithoutDisplayTest, SaysSoAndFailsInsteadOfPlayingInNoWindow) {
    SKIP_IN_WEB_BUILD("it starts the game and Xvfb as child processes");
    test_support::TempDir scratch;
    const auto environment = test_support::EnvironmentWith(
        {{"SDL_AUDIODRIVER", "dummy"}}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    test_support::ChildProcess game(
        {SKYVOLLEY_BINARY, "--data-dir", (scratch.Path() / "data").string(), "--quit-after", "2"},
        environment, scratch.Path() / "game.out");
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.Wait(30s), 1);
    const std::string output = ReadText(scratch.Path() / "game.out");
    EXPECT_NE(output.find("no display to open a window on"), std::string::npos) << output;
}

}  // namespace
