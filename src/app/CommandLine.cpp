/*
 * Turns the program's arguments into a LaunchOptions, or into one line saying what is wrong with
 * them. ParseCommandLine walks the arguments with an index that ParseArgument shares, since a flag
 * may also use up the argument after it. ParseArgument looks the flag up in two tables: a switch
 * sets its bool at once, while a value flag goes through TakeValue and then ApplyValue, which
 * checks the text and stores it. Errors travel as strings, and an empty string means success.
 * Rules about pairs of flags are checked last, when the whole line has been read.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/StdBridge.h"

namespace skyvolley {

namespace {

// Ties a flag to the bool it turns on through a pointer to member, so a new on/off flag needs a
// field and a table row but no branch in ParseArgument.
struct Switch {
    std::string_view flag;
    bool LaunchOptions::*field;
};

constexpr Switch kSwitches[] = {
    {"--headless", &LaunchOptions::headless},
    {"--autoplay", &LaunchOptions::autoplay},
    {"--deletePrefData", &LaunchOptions::deletePrefData},
    {"--addAllCannons", &LaunchOptions::addAllCannons},
    {"--noAds", &LaunchOptions::noAds},
    {"--TestAds", &LaunchOptions::TestAds},
    {"--allow-shared-data", &LaunchOptions::allowSharedData},
    {"--signin-fails", &LaunchOptions::signinFails},
    {"--help", &LaunchOptions::help},
};

// Each name here relies on ApplyValue to store it. That function's last branch takes whatever the
// earlier ones did not match as --script, so a name added here without a branch of its own would
// overwrite the script.
constexpr std::string_view kValueFlags[] = {"--seed",       "--data-dir", "--assets",    "--script",
                                            "--quit-after", "--ad-fill",  "--ad-latency"};
// Ad answers slower than this would only look like a hung network.
constexpr double kMaxAdLatencySeconds = 60.0;

// The whole text must be one finite number. For "2.5s" the reading stops at the "s", short of the
// end, and the result is nullopt. The callers check the range themselves.
std::optional<double> ParseReal(std::string_view value) {
    double number = 0.0;
    const char* end = value.data() + value.size();
    const auto [stop, fault] = platform::FromChars(value.data(), end, number);
    if (value.empty() || fault != std::errc{} || stop != end || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

// Built by appending: GCC 12 warns wrongly (-Wrestrict) on "'" + std::string(...) at -O2.
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '\'').append(text).append(1, '\'');
    return quoted;
}

// Reads the value of a flag that takes one; the error is empty when it was found.
struct ValueRead {
    std::string_view value;
    std::string error;
};

// A value after '=' wins and leaves index alone, even when it is empty: "--seed=" hands on an
// empty text, which ApplyValue then refuses. Only "--" marks a forgotten value, so the lone "-" of
// "--script -" is accepted.
ValueRead TakeValue(std::string_view flag, std::optional<std::string_view> inlineValue,
                    std::span<const std::string_view> arguments, std::size_t& index) {
    if (inlineValue) {
        return {*inlineValue, {}};
    }
    // A flag right after means the value was forgotten, not that the flag is the value.
    if (index + 1 >= arguments.size() || arguments[index + 1].starts_with("--")) {
        return {{}, std::string(flag) + " needs a value"};
    }
    // Moves the caller's index onto the value, so the loop in ParseCommandLine steps past it. With
    // "--seed 7" at index 0, index becomes 1 here and the loop goes on at 2.
    return {arguments[++index], {}};
}

// Returns the error, or an empty string once the value is stored. Each branch checks before it
// assigns, so a refused value leaves the option as it was.
std::string ApplyValue(std::string_view flag, std::string_view value, LaunchOptions& options) {
    if (flag == "--seed") {
        std::uint64_t seed = 0;
        const char* end = value.data() + value.size();
        const auto [stop, fault] = std::from_chars(value.data(), end, seed);
        // An unsigned from_chars takes no minus sign and reports overflow, so "-1" and numbers
        // above 64 bits end here instead of wrapping round. The test against end refuses trailing
        // text such as "7x".
        if (value.empty() || fault != std::errc{} || stop != end) {
            return "--seed needs an unsigned 64-bit integer, got " + Quoted(value);
        }
        options.seed = seed;
    } else if (flag == "--quit-after") {
        const std::optional<double> seconds = ParseReal(value);
        if (!seconds || *seconds <= 0.0) {
            return "--quit-after needs a number of seconds above 0, got " + Quoted(value);
        }
        options.quitAfterSeconds = seconds;
    } else if (flag == "--ad-fill") {
        const std::optional<double> fill = ParseReal(value);
        // Both ends are valid: 0 fills no request and 1 fills all of them.
        if (!fill || *fill < 0.0 || *fill > 1.0) {
            return "--ad-fill needs a share from 0 to 1, got " + Quoted(value);
        }
        options.adFill = fill;
    } else if (flag == "--ad-latency") {
        const std::optional<double> seconds = ParseReal(value);
        // Zero is allowed here, unlike for --quit-after. The 60 in the message is typed out and
        // must follow kMaxAdLatencySeconds.
        if (!seconds || *seconds < 0.0 || *seconds > kMaxAdLatencySeconds) {
            return "--ad-latency needs a number of seconds from 0 to 60, got " + Quoted(value);
        }
        options.adLatency = seconds;
    } else if (flag == "--data-dir") {
        if (value.empty()) {
            return "--data-dir needs a directory, got an empty value";
        }
        options.dataDir = std::filesystem::path(value);
    } else if (flag == "--assets") {
        if (value.empty()) {
            return "--assets needs a directory, got an empty value";
        }
        options.assetsDir = std::filesystem::path(value);
    } else {
        // Only --script gets this far, because ParseArgument passes on just the names in
        // kValueFlags.
        if (value.empty()) {
            return "--script needs a file name or '-', got an empty value";
        }
        options.script = std::string(value);
    }
    return {};
}

// One argument, with the one after it when it carries the value; returns the error, if any.
std::string ParseArgument(std::span<const std::string_view> arguments, std::size_t& index,
                          LaunchOptions& options) {
    const std::string_view argument = arguments[index];
    std::string_view flag = argument;
    std::optional<std::string_view> inlineValue;
    // Splits at the first '=' only, so "--data-dir=a=b" gives the value "a=b". Arguments without a
    // leading "--" stay whole.
    if (const auto equals = argument.find('=');
        argument.starts_with("--") && equals != std::string_view::npos) {
        flag = argument.substr(0, equals);
        inlineValue = argument.substr(equals + 1);
    }
    for (const Switch& sw : kSwitches) {
        if (flag == sw.flag) {
            // "--headless=0" is an error rather than a way to turn the switch off; accepting it
            // would set the field to true against the user's wish.
            if (inlineValue) {
                return std::string(flag) + " takes no value, got " + Quoted(argument);
            }
            options.*sw.field = true;
            return {};
        }
    }
    for (std::string_view valueFlag : kValueFlags) {
        if (flag == valueFlag) {
            const ValueRead read = TakeValue(flag, inlineValue, arguments, index);
            return read.error.empty() ? ApplyValue(flag, read.value, options) : read.error;
        }
    }
    // Only the wording differs between a stray word and a misspelt flag. Both messages quote the
    // whole argument, including a part after '='.
    if (!argument.starts_with("-")) {
        return "unexpected argument " + Quoted(argument);
    }
    return "unknown flag " + Quoted(argument);
}

}  // namespace

// Stops at the first error. The options read before it stay in the result, so callers must look at
// ok() before using them.
CommandLineResult ParseCommandLine(std::span<const std::string_view> arguments) {
    CommandLineResult result;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        result.error = ParseArgument(arguments, index, result.options);
        if (!result.error.empty()) {
            return result;
        }
    }
    // Checked after the loop so that the order of the flags does not matter: "--script a
    // --headless" is as good as the reverse. With --help the script rule is waived.
    if (result.options.script && !result.options.headless && !result.options.help) {
        result.error = "--script works only with --headless";
    } else if (result.options.quitAfterSeconds && result.options.headless) {
        result.error = "--quit-after works only in a window; headless runs end with their input";
    }
    return result;
}

// Starts at 1 to skip the program name, so an argc of 0 or 1 gives an empty list and the defaults.
// The views point into argv, but the options keep their own strings and paths, so the result does
// not depend on argv afterwards.
CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return ParseCommandLine(arguments);
}

// Written by hand, not built from the flag tables: a new flag, a changed default or a changed
// limit has to be entered here too.
std::string UsageText() {
    return "usage: skyvolley [--headless [--script FILE|-]] [--seed N] [--data-dir DIR]\n"
           "                 [--assets DIR] [--autoplay] [--quit-after S] [--deletePrefData] "
           "[--addAllCannons]\n"
           "                 [--noAds] [--TestAds] [--allow-shared-data] [--ad-fill P]\n"
           "                 [--ad-latency S] [--signin-fails] [--help]\n"
           "\n"
           "  --headless        run without a window or sound device; read one command a line\n"
           "                    and answer each with one line of JSON on standard output\n"
           "  --script FILE|-   headless: read the commands from FILE ('-' or none: stdin)\n"
           "  --seed N          seed of the random source (unsigned 64-bit); the same seed and\n"
           "                    the same commands replay the same game. Default: 1 headless,\n"
           "                    the clock in a window\n"
           "  --data-dir DIR    keep the saved game and the log in DIR instead of the user's\n"
           "                    data folder\n"
           "  --assets DIR      read the game's assets from DIR instead of the installed ones\n"
           "                    (../share/skyvolley beside the program, or the build tree)\n"
           "  --autoplay        let the built-in player play\n"
           "  --quit-after S    window: quit by itself after S seconds, as if closed\n"
           "  --deletePrefData  erase every saved preference at start\n"
           "  --addAllCannons   give the player every cannon at start\n"
           "  --noAds           the settings' ad call (CallAdmobAds) shows no interstitial;\n"
           "                    the interstitial of a lost game and the videos still show\n"
           "  --TestAds         request test ads (the same empty request either way)\n"
           "  --ad-fill P       share of ad requests the local ad network fills, 0 to 1\n"
           "                    (default 1)\n"
           "  --ad-latency S    seconds the local ad network takes to answer a request,\n"
           "                    0 to 60 (default 0.5)\n"
           "  --signin-fails    the local game service refuses the sign-in\n"
           "  --allow-shared-data  play even when another copy of the game uses the same data\n"
           "                    folder (tests that start several copies on one save)\n"
           "  --help            show this text and exit\n";
}

}  // namespace skyvolley
