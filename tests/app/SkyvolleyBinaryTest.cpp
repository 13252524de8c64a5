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
#include "app/GameProcess.h"
#include "platform/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Each test starts the game headless as a child process on its own scratch folder and judges it
// from outside: reply lines on stdout, text on stderr, the exit code and the files left behind.
// Most launches talk over stdin, one takes its commands from a script file. A clean end is exit
// code 0, a refused launch is 2 with a one-line message. Where a test signals the game or starts a
// second copy, it first waits for a reply to "ping", so that the outcome does not depend on how
// fast the child starts.
constexpr std::string_view kScratchPrefix = "skyvolley-e2e";

using Game = test_support::GameProcess;

TEST(SkyvolleyBinaryTest, HeadlessQuitRepliesExitsZeroAndKeepsItsDataInTheDataDir) {
    SKIP_IN_WEB_BUILD("it starts the game as a child process");
    test_support::TempDir data(kScratchPrefix);
    Game game({"--headless", "--data-dir", data.Path().string()});
    // Both commands go in one write, so the replies must come back one per line and in order, and
    // the unknown one must not end the session.
    game.Send("hello there\nquit\n");
    EXPECT_EQ(game.ReadLine(), R"({"ok":false,"command":"hello","error":"unknown command"})");
    EXPECT_EQ(game.ReadLine(), R"({"ok":true,"command":"quit"})");
    EXPECT_EQ(game.Wait(), 0) << game.Stderr();
    // Nothing but the two replies may reach stdout, since scripts parse it line by line.
    EXPECT_EQ(game.RestOfStdout(), "");
    EXPECT_TRUE(fs::exists(data.Path() / "prefs.sqlite"));
    EXPECT_TRUE(fs::exists(data.Path() / "skyvolley.log"));
}

TEST(SkyvolleyBinaryTest, HeadlessReadsAScriptFileAndEndsWithIt) {
    SKIP_IN_WEB_BUILD("it starts the game as a child process");
    test_support::TempDir data(kScratchPrefix);
    const fs::path script = data.Path() / "moves.txt";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the game starts.
    std::ofstream(script) << "spin\n";
    Game game({"--headless", "--data-dir", data.Path().string(), "--script", script.string()});
    EXPECT_EQ(game.ReadLine(), R"({"ok":false,"command":"spin","error":"unknown command"})");
    // The script holds no "quit": reaching its end is what ends the game, and the rejected command
    // leaves the exit code at 0.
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

// One refused command line: `name` becomes the test's suffix, and `inMessage` is a fragment that
// stderr must contain. An argument starting with "DATA" stands for the scratch folder, which is
// only known once the test runs.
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
            // Only the four-letter prefix is swapped, so "DATA/none.txt" becomes none.txt inside
            // the scratch folder.
            argument.replace(0, 4, data.Path().string());
        }
    }
    Game game(arguments);
    game.CloseInput();
    EXPECT_EQ(game.Wait(), 2);
    const std::string message = game.Stderr();
    EXPECT_NE(message.find(GetParam().inMessage), std::string::npos) << message;
    // The first newline being the last character means exactly one line. For an empty message both
    // sides equal npos, so it is the check above that rules out silence.
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    EXPECT_EQ(game.RestOfStdout(), "");
    // Refused before anything was touched: no launch was counted, no save was made.
    EXPECT_FALSE(fs::exists(data.Path() / "save" / "prefs.sqlite"));
}

// ScriptIsAFolder passes the scratch folder itself as the script and keeps its data in
// "DATA/save", the place where the test looks for a save.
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

    // The first copy is still running here, so only the flag makes the difference between this
    // launch and the refused one.
    Game shared({"--headless", "--allow-shared-data", "--data-dir", data.Path().string()});
    shared.Send("quit\n");
    EXPECT_EQ(shared.ReadLine(), R"({"ok":true,"command":"quit"})");
    EXPECT_EQ(shared.Wait(), 0) << shared.Stderr();

    // The lock goes with the process: once the first copy is gone, a new one starts.
    first.Send("quit\n");
    // Waiting for the exit matters: a launch made while the first copy was still closing could be
    // refused.
    EXPECT_EQ(first.Wait(), 0);
    Game later({"--headless", "--data-dir", data.Path().string()});
    later.Send("quit\n");
    EXPECT_EQ(later.Wait(), 0) << later.Stderr();
}

}  // namespace
