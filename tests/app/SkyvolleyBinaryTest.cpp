// Runs the built game binary as a child process, the way scripts and bots start it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "WebSkips.h"
#include "platform/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kScratchPrefix = "skyvolley-e2e";

// The game binary with pipes on its three standard streams.
class Game {
  public:
    explicit Game(const std::vector<std::string>& arguments) {
        int in[2];
        int out[2];
        int err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            posix_spawn_file_actions_addclose(&actions, fd);
        }
        std::vector<std::string> argvStorage = {SKYVOLLEY_BINARY};
        argvStorage.insert(argvStorage.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : argvStorage) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const int spawned =
            posix_spawn(&pid_, SKYVOLLEY_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        close(err[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        stderr_ = err[0];
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << SKYVOLLEY_BINARY;
            pid_ = -1;
        }
    }

    ~Game() {
        CloseInput();
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(stdout_);
        close(stderr_);
    }

    void Send(const std::string& text) const {
        ASSERT_EQ(write(stdin_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    void CloseInput() {
        if (stdin_ >= 0) {
            close(stdin_);
            stdin_ = -1;
        }
    }

    // One line of standard output, or nothing when none came within the time allowed.
    std::optional<std::string> ReadLine() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (true) {
            if (const auto newline = pendingOut_.find('\n'); newline != std::string::npos) {
                std::string line = pendingOut_.substr(0, newline);
                pendingOut_.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{stdout_, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            char buffer[4096];
            const ssize_t got = read(stdout_, buffer, sizeof buffer);
            if (got <= 0) {
                return std::nullopt;
            }
            pendingOut_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    // Waits for the process to end; the exit code, or nothing when it did not end in time or
    // was killed by a signal.
    std::optional<int> Wait() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                if (!WIFEXITED(status)) {
                    return std::nullopt;
                }
                return WEXITSTATUS(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    std::string RestOfStdout() { return pendingOut_ + ReadAll(stdout_); }
    std::string Stderr() const { return ReadAll(stderr_); }
    pid_t Pid() const { return pid_; }

  private:
    static constexpr std::chrono::seconds kPatience{30};

    static std::string ReadAll(int fd) {
        std::string text;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    std::string pendingOut_;
};

TEST(SkyvolleyBinaryTest, HeadlessQuitRepliesExitsZeroAndKeepsItsDataInTheDataDir) {
    SKIP_IN_WEB_BUILD("it starts the game as a child process");
    test_support::TempDir data(kScratchPrefix);
    Game game({"--headless", "--data-dir", data.Path().string()});
    game.Send("hello there\nquit\n");
    EXPECT_EQ(game.ReadLine(), R"({"ok":false,"command":"hello","error":"unknown command"})");
    EXPECT_EQ(game.ReadLine(), R"({"ok":true,"command":"quit"})");
    EXPECT_EQ(game.Wait(), 0) << game.Stderr();
    EXPECT_EQ(game.RestOfStdout(), "");
    EXPECT_TRUE(fs::exists(data.Path() / "prefs.sqlite"));
    EXPECT_TRUE(fs::exists(data.Path() / "skyvolley.log"));
}

TEST(SkyvolleyBinaryTest, HeadlessReadsAScriptFileAndEndsWithIt) {
    SKIP_IN_WEB_BUILD("it starts the game as a child process");
    test_support::TempDir data(kScratchPrefix);
    const fs::path script = data.Path() / "moves.txt";
    std::ofstream(script) << "spin\n";
    Game game({"--headless", "--data-dir", data.Path().string(), "--script", script.string()});
    EXPECT_EQ(game.ReadLine(), R"({"ok":false,"command":"spin","error":"unknown command"})");
    EXPECT_EQ(game.Wait(), 0) << game.Stderr();
}

TEST(SkyvolleyBinaryTest, SigtermWhileWaitingForACommandQuitsCleanly) {
    SKIP_IN_WEB_BUILD("it starts the game as a child process");
    test_support::TempDir data(kScratchPrefix);
    Game game({"--headless", "--data-dir", data.Path().string()});
    game.Send("ping\n");
    // The reply proves the command loop is up, so the signal meets the game's own handler.
    ASSERT_TRUE(game.ReadLine());
    ASSERT_EQ(kill(game.Pid(), SIGTERM), 0);
    EXPECT_EQ(game.Wait(), 0) << game.Stderr();
}

struct BadLaunch {
    const char* name;
    std::vector<std::string> arguments;
    std::string inMessage;
};

class SkyvolleyBadLaunchTest : public ::testing::TestWithParam<BadLaunch> {};

TEST_P(SkyvolleyBadLaunchTest, ExitsTwoWithOneLineNamingTheProblem) {
    SKIP_IN_WEB_BUILD("it starts the game as a child process");
    test_support::TempDir data(kScratchPrefix);
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        if (argument.starts_with("DATA")) {
            argument.replace(0, 4, data.Path().string());
        }
    }
    Game game(arguments);
    game.CloseInput();
    EXPECT_EQ(game.Wait(), 2);
    const std::string message = game.Stderr();
    EXPECT_NE(message.find(GetParam().inMessage), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    EXPECT_EQ(game.RestOfStdout(), "");
    // Refused before anything was touched: no launch was counted, no save was made.
    EXPECT_FALSE(fs::exists(data.Path() / "save" / "prefs.sqlite"));
}

INSTANTIATE_TEST_SUITE_P(
    Launches, SkyvolleyBadLaunchTest,
    ::testing::Values(BadLaunch{"BadSeed", {"--headless", "--seed", "abc"}, "--seed"},
                      BadLaunch{"UnknownFlag", {"--headless", "--bogus"}, "'--bogus'"},
                      BadLaunch{"MissingScript",
                                {"--headless", "--data-dir", "DATA", "--script", "DATA/none.txt"},
                                "--script: cannot open"},
                      BadLaunch{"ScriptIsAFolder",
                                {"--headless", "--data-dir", "DATA/save", "--script", "DATA"},
                                "is a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkyvolleyBinaryTest, ASecondCopyOnTheSameSaveIsRefusedUnlessSharingIsAllowed) {
    SKIP_IN_WEB_BUILD("it starts copies of the game as child processes");
    test_support::TempDir data(kScratchPrefix);
    Game first({"--headless", "--data-dir", data.Path().string()});
    first.Send("ping\n");
    ASSERT_TRUE(first.ReadLine());  // the first copy is up and holds the folder

    Game second({"--headless", "--data-dir", data.Path().string()});
    second.CloseInput();
    EXPECT_EQ(second.Wait(), 2);
    const std::string message = second.Stderr();
    EXPECT_NE(message.find("another copy of the game is using the data folder '" +
                           data.Path().string() + "'"),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;

    Game shared({"--headless", "--allow-shared-data", "--data-dir", data.Path().string()});
    shared.Send("quit\n");
    EXPECT_EQ(shared.ReadLine(), R"({"ok":true,"command":"quit"})");
    EXPECT_EQ(shared.Wait(), 0) << shared.Stderr();

    // The lock goes with the process: once the first copy is gone, a new one starts.
    first.Send("quit\n");
    EXPECT_EQ(first.Wait(), 0);
    Game later({"--headless", "--data-dir", data.Path().string()});
    later.Send("quit\n");
    EXPECT_EQ(later.Wait(), 0) << later.Stderr();
}

}  // namespace
