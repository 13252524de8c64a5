/*
 * Checks how a block's hit points and the active cannon's damage together choose its material and
 * text colour. BandFor is tested as pure arithmetic, while Coloring is tested on a real renderer
 * and label, with the damage taken from the fixture's active cannon. The band is an index into two
 * lists, and these may be shorter than the number of bands.
 */
#include "playfield/ColorManager.h"

#include <gtest/gtest.h>

#include <climits>

#include "playfield/PlayfieldFixture.h"

namespace {

using skyvolley::ColorManager;

struct BandCase {
    int hp;
    int damage;
    int band;
};

TEST(ColorManagerBands, EveryLimitBelongsToTheLowerBand) {
    // With damage 10 the limits lie at 1, 3, 5, 8, 13, 18, 25 and 38 times the damage, and a limit
    // itself is still in the lower band. For 2000000000 at damage 1000000000, 3 times the damage
    // no longer fits an int, so the products need a wider type to give band 1.
    const BandCase cases[] = {
        {0, 10, 0},
        {10, 10, 0},
        {11, 10, 1},
        {30, 10, 1},
        {31, 10, 2},
        {50, 10, 2},
        {51, 10, 3},
        {80, 10, 3},
        {81, 10, 4},
        {130, 10, 4},
        {131, 10, 5},
        {180, 10, 5},
        {181, 10, 6},
        {250, 10, 6},
        {251, 10, 7},
        {380, 10, 7},
        {381, 10, 8},
        {INT_MAX, 10, 8},
        // Multiples of a strong cannon's damage leave 32 bits.
        {2000000000, 1000000000, 1},
        {INT_MAX, INT_MAX, 0},
        {INT_MAX, 60000000, 7},
        // A blank cannon (damage 0): only an empty block is in the first band.
        {0, 0, 0},
        {1, 0, 8},
    };
    for (const BandCase& c : cases) {
        EXPECT_EQ(ColorManager::BandFor(c.hp, c.damage), c.band)
            << "hp " << c.hp << " damage " << c.damage;
    }
}

TEST(ColorManagerColoring, UsesTheActiveCannonsDamageAtTheTimeOfTheCall) {
    // The second cannon has ten times the damage of the first: 31 is above 3 x 10 but below 1 x
    // 100, so the band falls from 2 to 0.
    test_support::PlayfieldFixture field({{1, 10}, {2, 100}});
    platform::GameObject& block = field.scene.CreateObject("Block");
    auto& renderer = block.AddComponent<platform::MeshRenderer>();
    auto& label = block.AddComponent<platform::Label>();

    field.colours->Coloring(&renderer, &label, 31);
    EXPECT_EQ(renderer.material, "block.band2");
    EXPECT_EQ(label.color, field.colours->textColors[2]);

    // A stronger cannon puts the same number into a lower band, but only from the next call.
    test_support::PlayfieldFixture::SetActiveCannonId(2);
    EXPECT_EQ(renderer.material, "block.band2");
    field.colours->Coloring(&renderer, &label, 31);
    EXPECT_EQ(renderer.material, "block.band0");
    EXPECT_EQ(label.color, field.colours->textColors[0]);
}

TEST(ColorManagerColoring, ShortListsGiveTheLastEntryAndAreReportedOnce) {
    test_support::PlayfieldFixture field;
    field.colours->materials.resize(3);
    field.colours->textColors.resize(2);
    platform::GameObject& block = field.scene.CreateObject("Block");
    auto& renderer = block.AddComponent<platform::MeshRenderer>();
    auto& label = block.AddComponent<platform::Label>();
    // Drops earlier lines, so only what the two calls below report is counted.
    field.prefs.ClearLog();

    field.colours->Coloring(&renderer, &label, 10000);
    field.colours->Coloring(&renderer, &label, 10000);

    // The lists now end at index 2 and index 1, and each is limited by its own length.
    EXPECT_EQ(renderer.material, "block.band2");
    EXPECT_EQ(label.color, field.colours->textColors[1]);
    // Two lists are short and two calls were made, yet one line is logged, so recolouring many
    // blocks cannot flood the log.
    EXPECT_EQ(field.prefs.LinesContaining("ColorManager"), 1u);

    // With nothing set at all the block keeps its look, and nothing breaks.
    field.colours->materials.clear();
    field.colours->textColors.clear();
    field.colours->Coloring(&renderer, &label, 5);
    EXPECT_EQ(renderer.material, "block.band2");
}

}  // namespace
