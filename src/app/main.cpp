// skyvolley: the game in a window, or headless (--headless) for tests, bots and scripted checks.

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/AssetDirectory.h"
#include "app/BrowserLoop.h"
#include "app/CommandLine.h"
#include "app/GameContent.h"
#include "app/HeadlessRunner.h"
#include "app/StopSignals.h"
#include "app/WindowShell.h"
#include "platform/DataDirectory.h"
#include "platform/DataFolderLock.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/audio/AudioMixer.h"

namespace {

using skyvolley::LaunchOptions;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Another copy of the game holds the data folder.
constexpr int kExitDataInUse = 2;

constexpr std::uint64_t kHeadlessDefaultSeed = 1;

// The game's own names for its data folder, its log and its lock; the platform knows none.
constexpr std::string_view kAppName = "skyvolley";
constexpr std::string_view kLogFileName = "skyvolley.log";
constexpr std::string_view kLockFileName = "skyvolley.lock";

void SayError(const std::string& message) {
    std::cerr << "skyvolley: " << message << '\n';
}

// A window of its own, before SDL is started: the message must reach a player who started the
// game from a desktop icon and sees no terminal.
void ShowDialog(const std::string& title, const std::string& message) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) !=
        0) {
        SayError(std::string("cannot show the message in a window: ") + SDL_GetError());
    }
}

// Headless runs use SDL's dummy drivers: with no display SDL would otherwise pick an offscreen
// OpenGL driver, and opening audio would fail. Signals are taken over so that a read blocked on
// stdin ends on SIGTERM/SIGINT (SDL would only queue an SDL_QUIT nobody reads there).
bool PrepareHeadless() {
    if (setenv("SDL_VIDEODRIVER", "dummy", 1) != 0 || setenv("SDL_AUDIODRIVER", "dummy", 1) != 0) {
        SayError("cannot select SDL's dummy drivers");
        return false;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!skyvolley::InstallStopSignalHandlers()) {
        SayError("cannot install the SIGTERM/SIGINT handlers");
        return false;
    }
    return true;
}

std::uint64_t ChooseSeed(const LaunchOptions& options) {
    if (options.seed) {
        return *options.seed;
    }
    if (options.headless) {
        return kHeadlessDefaultSeed;
    }
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

bool InitSdl() {
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SayError(std::string("cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    return true;
}

// Sound is not worth refusing to start over: without an audio device the game plays silently,
// and says so once.
class AudioSession {
  public:
    AudioSession() {
        std::string error;
        if (!platform::AudioMixer::Open(error)) {
            platform::Log::Line("Audio: no sound device, playing silently (" + error + ")");
        }
    }
    ~AudioSession() { platform::AudioMixer::Close(); }
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;
};

// Opens the log and the preference store in the data folder; both are closed by the destructor.
class DataSession {
  public:
    DataSession() = default;
    DataSession(const DataSession&) = delete;
    DataSession& operator=(const DataSession&) = delete;
    ~DataSession() {
        if (open_) {
            platform::Prefs::Close();
            platform::Log::Close();
        }
    }

    // Returns the exit code to stop with, or nothing when the data folder is ready.
    std::optional<int> Open(const LaunchOptions& options) {
        const std::optional<std::filesystem::path> dir =
            platform::DataDirectory(kAppName, options.dataDir);
        if (!dir) {
            if (options.dataDir) {
                SayError("--data-dir: cannot use '" + options.dataDir->string() + "'");
                return kExitUsage;
            }
            SayError("no folder to keep the saved game in (see the line above); try --data-dir");
            return kExitFailure;
        }
        if (const std::optional<int> stop = LockFolder(options, *dir)) {
            return stop;
        }
        platform::Log::Open(*dir / kLogFileName);
        platform::Prefs::Open(*dir / platform::kPreferenceFileName);
        open_ = true;
        return std::nullopt;
    }

  private:
    // A second copy on the same save would play on balances the first one is changing; on a
    // phone the system never starts one, on a desktop it is nearly always a slip.
    std::optional<int> LockFolder(const LaunchOptions& options, const std::filesystem::path& dir) {
        platform::DataFolderLock::Attempt attempt =
            platform::DataFolderLock::Take(dir / kLockFileName);
        if (attempt.heldElsewhere && !options.allowSharedData) {
            const std::string message = "another copy of the game is using the data folder '" +
                                        dir.string() + "'; close it first";
            SayError(message + (options.headless ? " (or pass --allow-shared-data)" : ""));
            if (!options.headless) {
                ShowDialog("skyvolley is already running",
                           "Another copy of skyvolley is already playing on this save (" +
                               dir.string() + "). Close it before starting the game again.");
            }
            return kExitDataInUse;
        }
        if (!attempt.error.empty()) {
            // A folder the lock cannot be made in is read-only; the store says so to the player.
            SayError("playing without the data folder's lock: " + attempt.error);
        }
        lock_ = std::move(attempt.lock);
        return std::nullopt;
    }

    std::unique_ptr<platform::DataFolderLock> lock_;
    bool open_ = false;
};

// Opens the --script file before anything else is touched, so a mistyped name changes nothing.
bool OpenScript(const LaunchOptions& options, std::ifstream& scriptFile) {
    if (options.ScriptIsStdin()) {
        return true;
    }
    std::error_code error;
    if (std::filesystem::is_directory(*options.script, error)) {
        SayError("--script: '" + *options.script + "' is a folder, not a file of commands");
        return false;
    }
    scriptFile.open(*options.script);
    if (!scriptFile) {
        SayError("--script: cannot open '" + *options.script + "'");
        return false;
    }
    return true;
}

skyvolley::SceneSwitches SwitchesOf(const LaunchOptions& options) {
    skyvolley::SceneSwitches switches;
    switches.deletePrefData = options.deletePrefData;
    switches.addAllCannons = options.addAllCannons;
    switches.noAds = options.noAds;
    switches.TestAds = options.TestAds;
    switches.adFill = options.adFill.value_or(switches.adFill);
    switches.adLatency = static_cast<float>(options.adLatency.value_or(switches.adLatency));
    switches.signInFails = options.signinFails;
    return switches;
}

// The game's content file; one that does not load is reported with the reason.
std::optional<skyvolley::GameContent> LoadGameContent(const LaunchOptions& options) {
    std::string error;
    std::optional<skyvolley::GameContent> content =
        skyvolley::GameContent::Load(*options.assetsDir, error);
    if (!content) {
        SayError(error);
    }
    return content;
}

// stdout carries the runner's replies only; the debug log goes to stderr and the log file.
int RunHeadless(const LaunchOptions& options, std::uint64_t seed, std::istream& commands) {
    const std::optional<skyvolley::GameContent> content = LoadGameContent(options);
    if (!content) {
        return kExitFailure;
    }
    skyvolley::HeadlessRunner::Options runnerOptions;
    runnerOptions.seed = seed;
    runnerOptions.switches = SwitchesOf(options);
    runnerOptions.stopRequested = skyvolley::StopSignalReceived;
    skyvolley::HeadlessRunner runner(*content, runnerOptions);
    return runner.Run(commands, std::cout);
}

// The window keeps SDL's own SIGTERM/SIGINT handlers, which turn the signals into SDL_QUIT: the
// frame loop then ends the way it does when the window is closed.
int RunWindow(const LaunchOptions& options) {
    std::optional<skyvolley::GameContent> content = LoadGameContent(options);
    if (!content) {
        return kExitFailure;
    }
    skyvolley::WindowShell::Options shellOptions;
    shellOptions.autoplay = options.autoplay;
    if (options.quitAfterSeconds) {
        shellOptions.quitAfter = std::chrono::duration<double>(*options.quitAfterSeconds);
    }
    skyvolley::SceneSwitches switches = SwitchesOf(options);
#ifdef __EMSCRIPTEN__
    // In a page the browser runs the frames; this returns only when the game cannot start.
    return skyvolley::RunInBrowser(std::move(*content), switches, shellOptions);
#else
    switches.desktopNotifications = true;  // a reminder due while playing shows on the desktop
    std::string error;
    skyvolley::WindowShell shell(*content, switches, shellOptions);
    if (!shell.Open(error)) {
        SayError(error);
        return kExitFailure;
    }
    return shell.Run();
#endif
}

// The asset folder beside the program, or the one --assets names; found before anything is
// touched, so that a mistyped folder changes nothing.
std::optional<int> FindAssets(LaunchOptions& options) {
    std::string error;
    const std::optional<std::filesystem::path> assets =
        skyvolley::FindAssetDirectory(options.assetsDir, error);
    if (!assets) {
        SayError(error);
        return options.assetsDir ? kExitUsage : kExitFailure;
    }
    options.assetsDir = assets;
    return std::nullopt;
}

int Run(LaunchOptions options) {
    if (const std::optional<int> stop = FindAssets(options)) {
        return *stop;
    }
    std::ifstream scriptFile;
    if (options.headless) {
        if (!OpenScript(options, scriptFile)) {
            return kExitUsage;
        }
        if (!PrepareHeadless()) {
            return kExitFailure;
        }
    }
    DataSession data;
    if (const std::optional<int> stop = data.Open(options)) {
        return *stop;
    }
    const std::uint64_t seed = ChooseSeed(options);
    platform::Random::Seed(seed);
    // Written down so that a windowed game can be replayed with --seed.
    platform::Log::Line("Random: seed " + std::to_string(seed));

    if (!InitSdl()) {
        return kExitFailure;
    }
    std::istream& commands = options.ScriptIsStdin() ? std::cin : scriptFile;
    int exitCode = kExitOk;
    {
        // The game and its clips go before the device does.
        const AudioSession audio;
        exitCode = options.headless ? RunHeadless(options, seed, commands) : RunWindow(options);
    }
    SDL_Quit();
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    const skyvolley::CommandLineResult parsed = skyvolley::ParseCommandLine(argc, argv);
    if (!parsed.ok()) {
        SayError(parsed.error + " (see --help)");
        return kExitUsage;
    }
    if (parsed.options.help) {
        std::cout << skyvolley::UsageText();
        return kExitOk;
    }
    return Run(parsed.options);
}
