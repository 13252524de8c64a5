/*
 * Checks what ParseCommandLine makes of a launch line: either a set of options or one line of
 * error text. Two tables hold the cases, one of lines that must parse and one of lines that must
 * be refused, and one parameterised test body runs over each table. A good row carries a predicate
 * on the parsed options, a bad row the exact message expected. Two plain tests cover the empty
 * line and the argc/argv form. Every test parses its own arguments and shares no state, so cases
 * can be added or reordered freely.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using skyvolley::LaunchOptions;
using skyvolley::ParseCommandLine;

// Takes a vector so that a braced list of literals, or an empty pair of braces, can be passed
// straight in.
skyvolley::CommandLineResult Parse(const std::vector<std::string_view>& arguments) {
    return ParseCommandLine(arguments);
}

TEST(CommandLineTest, NoArgumentsMeansWindowedGameWithDefaults) {
    const auto result = Parse({});
    // Asserted rather than expected, so the options of a failed parse are never examined; the
    // parser's message is printed instead.
    ASSERT_TRUE(result.ok()) << result.error;
    const LaunchOptions& options = result.options;
    EXPECT_FALSE(options.headless);
    EXPECT_FALSE(options.seed);
    EXPECT_FALSE(options.dataDir);
    EXPECT_FALSE(options.quitAfterSeconds);
    // Standard input is the script source even without --headless, so this accessor alone does not
    // tell that a scripted run was asked for.
    EXPECT_TRUE(options.ScriptIsStdin());
    // Joined in one check: a failure says that some switch is on by default, not which one.
    EXPECT_FALSE(options.autoplay || options.deletePrefData || options.addAllCannons ||
                 options.noAds || options.TestAds || options.help);
}

struct GoodLine {
    // Becomes the last part of the test's name, so it must be unique within its table and made of
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    // Views do not own their text. The rows use string literals, which live as long as the
    // program; a view of a temporary string would dangle by the time the test runs.
    std::vector<std::string_view> arguments;
    // Looks only at the options its row is about, so a wrong value in another field goes unnoticed
    // by that row.
    std::function<bool(const LaunchOptions&)> holds;
};

class CommandLineGoodTest : public ::testing::TestWithParam<GoodLine> {};

TEST_P(CommandLineGoodTest, Parses) {
    const auto result = Parse(GetParam().arguments);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(GetParam().holds(result.options));
}

// The largest seed is 2^64 - 1, the top of the unsigned 64-bit range. Values may follow a space or
// an equals sign, and a repeated flag keeps its last value: seeds 1 then 2 give 2. ScriptDash puts
// --script before --headless, so flags that depend on each other must be accepted in either order.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineGoodTest,
    ::testing::Values(
        GoodLine{"HeadlessReadsStdin",
                 {"--headless"},
                 [](const LaunchOptions& o) { return o.headless && o.ScriptIsStdin(); }},
        GoodLine{"SeedZero", {"--seed", "0"}, [](const LaunchOptions& o) { return o.seed == 0u; }},
        GoodLine{"SeedLargest",
                 {"--seed", "18446744073709551615"},
                 [](const LaunchOptions& o) { return o.seed == 18446744073709551615u; }},
        GoodLine{
            "SeedAfterEquals", {"--seed=42"}, [](const LaunchOptions& o) { return o.seed == 42u; }},
        GoodLine{"LastSeedWins",
                 {"--seed", "1", "--seed", "2"},
                 [](const LaunchOptions& o) { return o.seed == 2u; }},
        GoodLine{"DataDirWithSpaces",
                 {"--data-dir", "/tmp/my games"},
                 [](const LaunchOptions& o) { return o.dataDir == "/tmp/my games"; }},
        GoodLine{"AssetsFolder",
                 {"--assets=/opt/skyvolley/share"},
                 [](const LaunchOptions& o) { return o.assetsDir == "/opt/skyvolley/share"; }},
        GoodLine{
            "ScriptFile",
            {"--headless", "--script", "moves.txt"},
            [](const LaunchOptions& o) { return o.script == "moves.txt" && !o.ScriptIsStdin(); }},
        GoodLine{"ScriptDash",
                 {"--script", "-", "--headless"},
                 [](const LaunchOptions& o) { return o.headless && o.ScriptIsStdin(); }},
        GoodLine{"SceneSwitches",
                 {"--deletePrefData", "--addAllCannons", "--noAds", "--TestAds", "--autoplay"},
                 [](const LaunchOptions& o) {
                     return o.deletePrefData && o.addAllCannons && o.noAds && o.TestAds &&
                            o.autoplay && !o.headless;
                 }},
        GoodLine{"SharedData",
                 {"--headless", "--allow-shared-data"},
                 [](const LaunchOptions& o) { return o.headless && o.allowSharedData; }},
        GoodLine{"QuitAfterFraction",
                 {"--autoplay", "--quit-after", "2.5"},
                 [](const LaunchOptions& o) { return o.quitAfterSeconds == 2.5 && o.autoplay; }},
        GoodLine{"QuitAfterEquals",
                 {"--quit-after=3"},
                 [](const LaunchOptions& o) { return o.quitAfterSeconds == 3.0; }},
        GoodLine{"LocalServices",
                 {"--ad-fill", "0.25", "--ad-latency=0", "--signin-fails"},
                 [](const LaunchOptions& o) {
                     // Exact comparison of floating-point values holds here because 0.25 and 0
                     // have exact binary forms; a row with 0.1 would depend on rounding and type.
                     return o.adFill == 0.25 && o.adLatency == 0.0 && o.signinFails;
                 }},
        GoodLine{"Help", {"--help"}, [](const LaunchOptions& o) { return o.help; }},
        GoodLine{"Everything",
                 {"--headless", "--seed", "7", "--data-dir", "d", "--script=s", "--noAds"},
                 [](const LaunchOptions& o) {
                     // Mixes both ways of giving a value on one line, so a value taken from the
                     // wrong argument would shift the ones after it.
                     return o.headless && o.seed == 7u && o.dataDir == "d" && o.script == "s" &&
                            o.noAds;
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadLine {
    const char* name;
    std::vector<std::string_view> arguments;
    // The whole message, compared character for character: rewording an error in the parser means
    // changing its rows here.
    std::string error;
};

class CommandLineBadTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(CommandLineBadTest, NamesTheFlagOnOneLine) {
    const auto result = Parse(GetParam().arguments);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error, GetParam().error);
    // Also guards the table itself: a row whose expected text held a line break could pass the
    // comparison above but fails here.
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
}

// A flag at the end of the line, or followed by another double-dash flag, lacks its value, while
// "-1" is taken as a value and then refused as a number. "--seed=" does supply a value, an empty
// one, hence the different message. The seed 18446744073709551616 is one past the largest and must
// be refused, not wrapped to 0. An argument with a leading dash is reported as an unknown flag,
// one without as unexpected.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineBadTest,
    ::testing::Values(
        BadLine{"SeedNotANumber",
                {"--seed", "abc"},
                "--seed needs an unsigned 64-bit integer, got 'abc'"},
        BadLine{"SeedMissing", {"--seed"}, "--seed needs a value"},
        BadLine{"SeedFollowedByFlag", {"--seed", "--headless"}, "--seed needs a value"},
        BadLine{
            "SeedNegative", {"--seed", "-1"}, "--seed needs an unsigned 64-bit integer, got '-1'"},
        BadLine{"SeedPlusSign", {"--seed=+1"}, "--seed needs an unsigned 64-bit integer, got '+1'"},
        BadLine{"SeedTrailingText",
                {"--seed", "12x"},
                "--seed needs an unsigned 64-bit integer, got '12x'"},
        BadLine{"SeedTooLarge",
                {"--seed", "18446744073709551616"},
                "--seed needs an unsigned 64-bit integer, got '18446744073709551616'"},
        BadLine{"SeedEmpty", {"--seed="}, "--seed needs an unsigned 64-bit integer, got ''"},
        BadLine{"DataDirMissing", {"--headless", "--data-dir"}, "--data-dir needs a value"},
        BadLine{
            "DataDirEmpty", {"--data-dir", ""}, "--data-dir needs a directory, got an empty value"},
        BadLine{"AssetsEmpty", {"--assets", ""}, "--assets needs a directory, got an empty value"},
        BadLine{"ScriptMissing", {"--headless", "--script"}, "--script needs a value"},
        BadLine{"ScriptWithoutHeadless",
                {"--script", "moves.txt"},
                "--script works only with --headless"},
        BadLine{"QuitAfterZero",
                {"--quit-after", "0"},
                "--quit-after needs a number of seconds above 0, got '0'"},
        BadLine{"QuitAfterNegative",
                {"--quit-after", "-2"},
                "--quit-after needs a number of seconds above 0, got '-2'"},
        BadLine{"QuitAfterNotANumber",
                {"--quit-after", "soon"},
                "--quit-after needs a number of seconds above 0, got 'soon'"},
        BadLine{"QuitAfterInfinite",
                {"--quit-after=inf"},
                "--quit-after needs a number of seconds above 0, got 'inf'"},
        BadLine{"QuitAfterMissing", {"--quit-after"}, "--quit-after needs a value"},
        BadLine{"QuitAfterHeadless",
                {"--headless", "--quit-after", "5"},
                "--quit-after works only in a window; headless runs end with their input"},
        BadLine{"AdFillAboveOne",
                {"--ad-fill", "1.5"},
                "--ad-fill needs a share from 0 to 1, got '1.5'"},
        BadLine{"AdFillNotANumber",
                {"--ad-fill=most"},
                "--ad-fill needs a share from 0 to 1, got 'most'"},
        BadLine{"AdLatencyNegative",
                {"--ad-latency", "-1"},
                "--ad-latency needs a number of seconds from 0 to 60, got '-1'"},
        BadLine{"UnknownFlag", {"--fullscreen"}, "unknown flag '--fullscreen'"},
        BadLine{"FlagsAreCaseSensitive", {"--noads"}, "unknown flag '--noads'"},
        BadLine{"SingleDash", {"-h"}, "unknown flag '-h'"},
        BadLine{"SwitchWithValue",
                {"--headless=yes"},
                "--headless takes no value, got '--headless=yes'"},
        BadLine{"StrayArgument", {"--headless", "quit"}, "unexpected argument 'quit'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineTest, ArgvFormSkipsTheProgramName) {
    // The array has no null pointer at its end, so the count of 4, program name included, is the
    // only bound on reading it. Were the first entry not skipped, it would be refused as a stray
    // argument, as "quit" is above.
    const char* argv[] = {"skyvolley", "--headless", "--seed", "9"};
    const auto result = ParseCommandLine(4, argv);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.options.headless);
    EXPECT_EQ(result.options.seed, 9u);
}

}  // namespace
