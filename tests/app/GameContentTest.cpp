/*
 * Loads the game's content file, shipped or edited, through GameContent::Load and checks what
 * comes back. EditedContent takes the shipped document, lets a test change it, writes it to a
 * temporary directory in the layout Load expects and keeps both the content and the error text.
 * The refused cases are table rows run by one parameterised test, which wants no content and a
 * message naming the culprit. The remaining tests need no edited file: they hold the built-in rule
 * defaults against the shipped file and check the difficulty and gem tables at their boundaries.
 */
#include "app/GameContent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/TempDir.h"

namespace skyvolley {
namespace {

using nlohmann::ordered_json;

// Parsed afresh on each call, so one case's edits never reach another. A missing or malformed file
// makes parse throw, which fails the test that asked for it.
ordered_json ShippedDocument() {
    std::ifstream in(GameContent::ContentFile(SKYVOLLEY_ASSETS_DIR));
    return ordered_json::parse(in);
}

// Loads the shipped content file after `change` has edited it.
class EditedContent {
  public:
    explicit EditedContent(const std::function<void(ordered_json&)>& change) {
        ordered_json document = ShippedDocument();
        change(document);
        // An ofstream creates no directories, so the content file's parent has to exist before the
        // write.
        std::filesystem::create_directories(GameContent::ContentFile(dir_.Path()).parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // Load opens the same file. A named stream would still hold unwritten text at that point.
        std::ofstream(GameContent::ContentFile(dir_.Path())) << document.dump(2);
        content = GameContent::Load(dir_.Path(), error);
    }

    std::optional<GameContent> content;
    std::string error;

  private:
    // Declared last but still constructed before the constructor body runs, so its path is ready
    // for the write and the load.
    test_support::TempDir dir_{"skyvolley-content"};
};

// A file the game refuses, and what its message must say.
struct RefusedCase {
    // Becomes the end of the test's name, so it must be unique within its suite and use only
    // letters, digits and underscores.
    const char* name;
    std::function<void(ordered_json&)> change;
    // A fragment to find in the message, not the whole message, so the wording around it may
    // change.
    std::string said;
};

class RefusedContentTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedContentTest, SaysWhatToFix) {
    const EditedContent edited(GetParam().change);
    EXPECT_FALSE(edited.content);
    // The full message is printed on failure, as the search alone would only say that the fragment
    // is absent.
    EXPECT_NE(edited.error.find(GetParam().said), std::string::npos) << edited.error;
}

// The key is the full path from the document's root, with zero-based indices for array elements:
// the third cannon's misspelt key is reported as cannons[2].damge.
std::string Unknown(const char* key) {
    return std::string("unknown key \"") + key + "\"";
}

// Without this name generator GoogleTest would number the cases instead of naming them.
std::string CaseName(const ::testing::TestParamInfo<RefusedCase>& info) {
    return info.param.name;
}

// A misspelt key would otherwise leave the default in play without a word.
INSTANTIATE_TEST_SUITE_P(
    UnknownKeys, RefusedContentTest,
    ::testing::Values(RefusedCase{"Field", [](ordered_json& d) { d["field"]["ballRadus"] = 0.3; },
                                  Unknown("field.ballRadus")},
                      RefusedCase{"Rules", [](ordered_json& d) { d["rules"]["reloadTme"] = 0.2; },
                                  Unknown("rules.reloadTme")},
                      RefusedCase{"DifficultyStep",
                                  [](ordered_json& d) { d["rules"]["difficulty"][1]["lvl"] = 0.4; },
                                  Unknown("rules.difficulty[1].lvl")},
                      RefusedCase{"Cannon", [](ordered_json& d) { d["cannons"][2]["damge"] = 9; },
                                  Unknown("cannons[2].damge")},
                      RefusedCase{"MapStep", [](ordered_json& d) { d["maps"][0]["bg"] = "x"; },
                                  Unknown("maps[0].bg")},
                      // The section the rules had before they got their own home.
                      RefusedCase{"TopLevel",
                                  [](ordered_json& d) {
                                      // Nested braces holding a string and a value make a JSON
                                      // object with one key, not an array.
                                      d["tuning"] = {{"reloadTime", 0.09}};
                                  },
                                  Unknown("tuning")}),
    CaseName);

// Here the keys are known but a value is wrong or missing, so each row looks for the name of the
// offending rule rather than for an unknown key.
INSTANTIATE_TEST_SUITE_P(
    BadRules, RefusedContentTest,
    ::testing::Values(
        RefusedCase{"NoGemCanBeDrawn",
                    [](ordered_json& d) {
                        d["rules"]["gemOdds"] = {0, 0, 0, 0};
                    },
                    "gemOdds"},
        RefusedCase{"NegativeOdds",
                    [](ordered_json& d) {
                        // These weights still add up to 100, so a check of the total alone would
                        // let them through; the negative one has to be caught by itself.
                        d["rules"]["gemOdds"] = {50, -10, 30, 30};
                    },
                    "gemOdds"},
        RefusedCase{"ThreeGemKinds",
                    [](ordered_json& d) {
                        d["rules"]["gemOdds"] = {1, 2, 3};
                    },
                    "rules.gemOdds"},
        RefusedCase{"BackwardsStep",
                    [](ordered_json& d) { d["rules"]["difficulty"][0]["fromPlays"] = 9; },
                    "difficulty"},
        RefusedCase{"StepWithoutLevel",
                    [](ordered_json& d) { d["rules"]["difficulty"][0].erase("level"); },
                    "rules.difficulty[0].level"},
        RefusedCase{"NeverAChest", [](ordered_json& d) { d["rules"]["tokenFrequency"] = 0; },
                    "frequencies"}),
    CaseName);

TEST(GameContentTest, CommentsAreAllowedAndLeftOutRulesPlayAsShipped) {
    const EditedContent edited([](ordered_json& d) {
        // This replaces the whole section, so reloadTime is the only rule the file still gives and
        // all others must come from the defaults.
        d["rules"] = {{"_comment", "only the volley is retuned"}, {"reloadTime", 0.2}};
        d["field"]["_note"] = "comments may stand in any section";
    });
    // An assertion rather than an expectation, because the next line dereferences the content.
    ASSERT_TRUE(edited.content) << edited.error;
    const GameRules& rules = edited.content->rules;
    EXPECT_FLOAT_EQ(rules.reloadTime, 0.2f);
    const GameRules shipped;
    EXPECT_FLOAT_EQ(rules.phoneSpeed, shipped.phoneSpeed);
    EXPECT_EQ(rules.gemOdds.weights, shipped.gemOdds.weights);
    EXPECT_EQ(rules.difficulty.size(), shipped.difficulty.size());
}

// The defaults are what a file without a rules section plays with, so they must not drift from
// the shipped file.
TEST(GameContentTest, TheRulesDefaultsAreTheShippedFile) {
    std::string error;
    const std::optional<GameContent> content = GameContent::Load(SKYVOLLEY_ASSETS_DIR, error);
    ASSERT_TRUE(content) << error;
    const GameRules& file = content->rules;
    const GameRules defaults;
    // The fields are compared one by one, so a rule added to GameRules is covered only once it
    // gets a line here.
    EXPECT_FLOAT_EQ(file.reloadTime, defaults.reloadTime);
    EXPECT_FLOAT_EQ(file.phoneSpeed, defaults.phoneSpeed);
    EXPECT_FLOAT_EQ(file.maxVelocity, defaults.maxVelocity);
    EXPECT_EQ(file.startingBalls, defaults.startingBalls);
    EXPECT_EQ(file.tokenFrequency, defaults.tokenFrequency);
    EXPECT_EQ(file.powerUpFrequency, defaults.powerUpFrequency);
    EXPECT_EQ(file.obtacleFrequency, defaults.obtacleFrequency);
    EXPECT_FLOAT_EQ(file.otherDifficulty, defaults.otherDifficulty);
    EXPECT_EQ(file.gemOdds.weights, defaults.gemOdds.weights);
    // The loop below indexes both lists by the file's length, so a difference in size has to stop
    // the test first.
    ASSERT_EQ(file.difficulty.size(), defaults.difficulty.size());
    for (std::size_t i = 0; i < file.difficulty.size(); ++i) {
        EXPECT_EQ(file.difficulty[i].fromPlays, defaults.difficulty[i].fromPlays) << i;
        EXPECT_EQ(file.difficulty[i].toPlays, defaults.difficulty[i].toPlays) << i;
        EXPECT_FLOAT_EQ(file.difficulty[i].level, defaults.difficulty[i].level) << i;
    }
}

TEST(GameRulesTest, DifficultyFollowsThePlayCount) {
    const GameRules rules;
    // Both ends of each band are listed, so a boundary moved by one play shows: 10 plays still
    // give 0.49 and 11 give 0.48. Counts below 1 and from 16 up share 0.47.
    const std::pair<int, float> cases[] = {
        {-1, 0.47f}, {0, 0.47f}, {1, 0.58f},  {2, 0.58f},  {3, 0.53f},  {4, 0.53f},  {5, 0.5f},
        {6, 0.5f},   {7, 0.49f}, {10, 0.49f}, {11, 0.48f}, {15, 0.48f}, {16, 0.47f}, {1000, 0.47f}};
    for (const auto& [plays, level] : cases) {
        EXPECT_FLOAT_EQ(rules.DifficultyFor(plays), level) << plays << " plays";
    }
}

TEST(GameRulesTest, GemKindsTakeTheirShareOfTheDraws) {
    const GemOdds shipped;
    ASSERT_EQ(shipped.Total(), 100);
    // The first and last draw of each kind. With 100 draws in all, kind 1 takes 0 to 39, kind 2
    // the next 30, kind 3 the next 20 and kind 4 the last 10.
    const std::pair<int, int> cases[] = {{0, 1},  {39, 1}, {40, 2}, {69, 2},
                                         {70, 3}, {89, 3}, {90, 4}, {99, 4}};
    for (const auto& [draw, kind] : cases) {
        EXPECT_EQ(shipped.KindFor(draw), kind) << "draw " << draw;
    }
    // Kinds of weight zero must never come up, not even at the edges: draw 0 has to pass over the
    // first two, and draw 4, the last of five, must not spill into the fourth.
    const GemOdds onlyThirdKind{{0, 0, 5, 0}};
    for (int draw = 0; draw < onlyThirdKind.Total(); ++draw) {
        EXPECT_EQ(onlyThirdKind.KindFor(draw), 3) << "draw " << draw;
    }
}

}  // namespace
}  // namespace skyvolley
