#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace skyvolley {

// How the game was asked to run. The four scene switches start the game controller and the
// advertising component with those settings on.
struct LaunchOptions {
    bool headless = false;
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> dataDir;
    // Where the game's assets are; by default found beside the executable.
    std::optional<std::filesystem::path> assetsDir;
    // Headless command source: a file, or "-" for standard input (also when none is given).
    std::optional<std::string> script;
    // Window: close by itself after this many seconds of real time (scripted checks, demos).
    std::optional<double> quitAfterSeconds;
    bool autoplay = false;
    bool deletePrefData = false;
    bool addAllCannons = false;
    bool noAds = false;
    bool TestAds = false;
    // Starts even when another copy of the game holds the data folder's lock.
    bool allowSharedData = false;
    // The local ad network: the share of requests that fill and the seconds an answer takes.
    std::optional<double> adFill;
    std::optional<double> adLatency;
    bool signinFails = false;
    bool help = false;

    bool ScriptIsStdin() const { return !script || *script == "-"; }
};

struct CommandLineResult {
    LaunchOptions options;
    std::string error;  // one line naming the offending flag; empty when the line was good

    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Flags that take a value accept it as the next
// argument or after '=' ("--seed 7", "--seed=7"). A flag given twice keeps its last value.
CommandLineResult ParseCommandLine(std::span<const std::string_view> arguments);
CommandLineResult ParseCommandLine(int argc, const char* const* argv);

// The --help text.
std::string UsageText();

}  // namespace skyvolley
