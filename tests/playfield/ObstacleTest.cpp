/*
 * Checks a block from its starting HP to the gem it leaves behind. The first tests call the HP
 * formula directly with seeded random draws; the others lay a block in the shared field, hit it
 * and follow the score, text, material, effects and player record. A block takes its HP inputs
 * from the spawner, catcher, aiming component and cannon in its start step, so these are set
 * before it is laid. Effects and gems run on scene time, and checks are placed just before and
 * after each due moment.
 */
#include "playfield/Obstacle.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <set>

#include "flow/GeneralHelper.h"
#include "playfield/PlayfieldFixture.h"

namespace {

using skyvolley::Obstacle;
using test_support::PlayfieldFixture;

// With one ball in round 0 the draw runs from -1/3 to 1/0.58 = 1.72 and rounds to 0, 1 or 2. Added
// to the one ball, this gives 1 to 3 times the damage of 7.
TEST(ObstacleStartingHp, FirstRowOfAnEarlyGameIsOneToThreeHits) {
    platform::Random::Seed(11);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        seen.insert(Obstacle::StartingHp(7, 1, 0, 0.58f));
    }
    EXPECT_EQ(seen, (std::set<int>{7, 14, 21}));
}

TEST(ObstacleStartingHp, RandomShareSpansMinusAThirdToBallsOverDifficulty) {
    // N = 10, R = 14, L = 0.5: D x (10 + 3 + a) with a from -3 to 20.
    platform::Random::Seed(12);
    std::set<int> factors;
    // The top value 20 is rounded from only half a unit of the range, about 2% of draws, so many
    // draws are needed to meet both ends.
    for (int i = 0; i < 5000; ++i) {
        const int hp = Obstacle::StartingHp(3, 10, 14, 0.5f);
        ASSERT_EQ(hp % 3, 0);
        factors.insert(hp / 3);
    }
    EXPECT_EQ(*factors.begin(), 10);
    EXPECT_EQ(*factors.rbegin(), 33);
    // Every whole factor from 10 to 33 has turned up, with no gaps.
    EXPECT_EQ(factors.size(), 24u);
}

// Holds only while StartingHp makes this same Range call as its first draw after seeding; another
// draw before it would shift the sequence. In the default rounding mode lrint takes 2.5 to 2 and
// 3.5 to 4.
TEST(ObstacleStartingHp, ReplayedDrawGivesTheHpWithHalfToEvenRounding) {
    // Replays each draw: N = 4, R = 9 (so (R + 1) div 5 = 2), L = 0.6, D = 5.
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        platform::Random::Seed(seed);
        const float u = platform::Random::Range(-4.0f / 3.0f, 4.0f / 0.6f);
        const long expected = 5 * (4 + (9 + 1) / 5 + std::lrint(u));
        // Seeds again so that the call below meets the same draw that was just taken.
        platform::Random::Seed(seed);
        EXPECT_EQ(Obstacle::StartingHp(5, 4, 9, 0.6f), expected) << "seed " << seed;
    }
}

TEST(ObstacleStartingHp, HugeValuesStopAtTheIntegerCeiling) {
    EXPECT_EQ(Obstacle::StartingHp(INT_MAX, 20, 1000, 0.58f), INT_MAX);
    // Here even the round number plus one no longer fits an int, before any multiplication.
    EXPECT_EQ(Obstacle::StartingHp(1000, 5, INT_MAX, 0.58f), INT_MAX);
    EXPECT_EQ(Obstacle::StartingHp(10, 5, 0, 1e-30f), INT_MAX);
    // Balls divided by zero difficulty have no finite upper end, so only a result that is not
    // negative is asked for.
    EXPECT_GE(Obstacle::StartingHp(10, 5, 0, 0.0f), 0);
    EXPECT_EQ(Obstacle::StartingHp(0, 5, 3, 0.5f), 0);
}

class ObstacleTest : public ::testing::Test {
  protected:
    // The first row of an early game, with a cannon of damage 10.
    ObstacleTest() {
        // With damage 10 and one ball, these inputs give a laid block 10, 20 or 30 HP.
        field.spawner->difficultLevel = 0.58f;
        field.catcher->roundCounterer = 0;
        field.control->countOfBalls = 1;
    }

    // Laying the block runs its start step, which draws a random HP and writes text and material
    // from it. Only hp is replaced here, so the text and material stay out of date until the first
    // hit.
    Obstacle& BlockWithHp(int hp) {
        Obstacle& block = field.LayBlock();
        block.hp = hp;
        return block;
    }

    PlayfieldFixture field{{{1, 10}}};
};

// With 10 balls, round 14 and difficulty 0.5 the factor is 10 to 33, hence 100 to 330 HP at damage
// 10. The HP is random, so text and material are compared with values worked out from it.
TEST_F(ObstacleTest, StartShowsTheFormattedHpColoursAndRisesTwo) {
    field.spawner->difficultLevel = 0.5f;
    field.control->countOfBalls = 10;
    field.catcher->roundCounterer = 14;
    Obstacle& block = field.LayBlock({1.0f, -8.0f, 0.0f});

    EXPECT_FLOAT_EQ(block.difficultLevel, 0.5f);
    EXPECT_EQ(block.hp % 10, 0);
    EXPECT_GE(block.hp, 100);
    EXPECT_LE(block.hp, 330);
    EXPECT_EQ(block.hpText->text, skyvolley::GeneralHelper::FormatNumber(block.hp));
    EXPECT_EQ(block.rend->material,
              "block.band" + std::to_string(skyvolley::ColorManager::BandFor(block.hp, 10)));
    EXPECT_FLOAT_EQ(block.obstacleTarget, -6.0f);
    EXPECT_EQ(block.parentTransform, block.gameObject().parent());

    field.Run(0.8);
    EXPECT_FLOAT_EQ(block.parentTransform->position().y, -6.0f);
    EXPECT_FLOAT_EQ(block.parentTransform->position().x, 1.0f);
}

TEST_F(ObstacleTest, MoveUpLiftsTheRootAnotherStep) {
    Obstacle& block = field.LayBlock();
    // Lets the first rise from -8 to -6 finish, so that the next step starts from rest.
    field.Run(1.0);
    block.MoveUp(2.0f);
    EXPECT_FLOAT_EQ(block.obstacleTarget, -4.0f);
    EXPECT_TRUE(block.canMove);
    field.Run(1.0);
    EXPECT_FALSE(block.canMove);
    EXPECT_FLOAT_EQ(block.parentTransform->position().y, -4.0f);
}

TEST_F(ObstacleTest, HpTextTurnsFromTheFormattedToThePlainNumberAfterAHit) {
    Obstacle& block = field.LayBlock();
    block.hp = 12000;
    // Rewritten by hand because the start step formatted the HP it had drawn, not 12000.
    block.hpText->text = skyvolley::GeneralHelper::FormatNumber(block.hp);
    EXPECT_EQ(block.hpText->text, "12K");

    block.Damage(10);

    EXPECT_EQ(block.hp, 11990);
    EXPECT_EQ(block.hpText->text, "11990");
    EXPECT_EQ(field.score->score, 10);
    EXPECT_EQ(block.anim->currentClip(), "DamagedAnim");
    // The last of the nine materials: 11990 HP is far above the cannon's damage of 10.
    EXPECT_EQ(block.rend->material, "block.band8");
}

TEST_F(ObstacleTest, KillingHitScoresOnlyTheRemainingHpAndBurstsAtOnce) {
    // An exact kill and the largest possible hit must give the same result: HP stops at 0 and the
    // score rises by the 25 that were left, not by the damage.
    for (const int damage : {25, INT_MAX}) {
        Obstacle& block = BlockWithHp(25);
        const int scoreBefore = field.score->score;
        const std::size_t soundsBefore = field.audio->played().size();

        block.Damage(damage);

        EXPECT_EQ(block.hp, 0);
        EXPECT_EQ(block.hpText->text, "0");
        EXPECT_EQ(field.score->score, scoreBefore + 25);
        EXPECT_EQ(block.rend->material, "block.band0");
        EXPECT_TRUE(block.parentTransform->isDestroying());
        EXPECT_GT(field.audio->played().size(), soundsBefore);
        // Gives the burst block time to leave the scene before the next one is laid.
        field.Run(0.1);
    }
}

TEST_F(ObstacleTest, FurtherHitsInTheSameStepAfterTheBurstChangeNothing) {
    Obstacle& block = BlockWithHp(10);
    // Set by hand, since the block draws its kind only after a third of a second and kind 0
    // releases no gem.
    block.gemType = 2;
    block.Damage(10);
    const int scoreAfterBurst = field.score->score;

    // No frame has run since the burst, so the block is marked for destruction but can still be
    // hit, as when several balls reach it in one step.
    block.Damage(10);
    block.Damage(INT_MAX);

    EXPECT_EQ(field.score->score, scoreAfterBurst);
    EXPECT_EQ(field.CountNamed("FlyingGem2"), 1u);
    EXPECT_EQ(field.CountNamed("Explosion"), 1u);
}

TEST_F(ObstacleTest, ExplosionOnlyWithEffectsButGemDestructionAndSoundAlways) {
    PlayfieldFixture::SetEffectsOpen(false);
    Obstacle& block = BlockWithHp(10);
    block.gemType = 1;
    const std::size_t soundsBefore = field.audio->played().size();

    block.Damage(10);

    EXPECT_EQ(field.CountNamed("Explosion"), 0u);
    EXPECT_EQ(field.CountNamed("FlyingGem1"), 1u);
    EXPECT_TRUE(block.parentTransform->isDestroying());
    EXPECT_GT(field.audio->played().size(), soundsBefore);
}

TEST_F(ObstacleTest, ExplosionWithEffectsStaysFourSeconds) {
    PlayfieldFixture::SetEffectsOpen(true);
    BlockWithHp(10).Damage(10);
    EXPECT_EQ(field.CountNamed("Explosion"), 1u);
    field.Run(3.9);
    EXPECT_EQ(field.CountNamed("Explosion"), 1u);
    field.Run(0.2);
    EXPECT_EQ(field.CountNamed("Explosion"), 0u);
}

TEST_F(ObstacleTest, BlockDestroyedBeforeItsGemIsDrawnReleasesNothing) {
    Obstacle& block = BlockWithHp(10);
    // Stops short of the draw at a third of a second, so the block bursts with kind 0. The 3 s
    // that follow would cover a gem's 2 s flight.
    field.Run(0.2);
    EXPECT_EQ(block.gemType, 0);
    block.Damage(10);
    field.Run(3.0);
    const skyvolley::UserModel record = PlayfieldFixture::Record();
    EXPECT_EQ(record.Gem1 + record.Gem2 + record.Gem3 + record.Gem4, 0);
}

TEST_F(ObstacleTest, GemTypeIsDrawnAfterAThirdOfASecond) {
    Obstacle& block = field.LayBlock();
    field.Run(0.25);
    EXPECT_EQ(block.gemType, 0);
    field.Run(0.1);
    EXPECT_GE(block.gemType, 1);
    EXPECT_LE(block.gemType, 4);
}

TEST_F(ObstacleTest, GemTypesFollowFortyThirtyTwentyTen) {
    platform::Random::Seed(99);
    Obstacle& block = field.LayBlock();
    // Slot 0 stands for a kind not yet drawn, so gemType can index the array directly and must
    // leave that slot empty.
    std::array<int, 5> counts{};
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        block.SetGemType();
        ++counts[static_cast<std::size_t>(block.gemType)];
    }
    EXPECT_EQ(counts[0], 0);
    const std::array<double, 5> expected{0.0, 0.4, 0.3, 0.2, 0.1};
    // With 20000 draws a share strays by about 0.0035 as standard deviation, so 0.02 leaves ample
    // room while still telling the four shares apart.
    for (std::size_t kind = 1; kind <= 4; ++kind) {
        EXPECT_NEAR(counts[kind] / static_cast<double>(kDraws), expected[kind], 0.02)
            << "gem kind " << kind;
    }
}

// The gem of a burst block flies for 2 s and is credited as it lands; with skill 4 a second
// one follows 0.11 s later. Only the kind of the block is credited.
class GemFlightTest : public ObstacleTest, public ::testing::WithParamInterface<int> {};

TEST_P(GemFlightTest, CreditsOneGemOfTheBlocksKindAtTwoSeconds) {
    const int kind = GetParam();
    Obstacle& block = BlockWithHp(10);
    block.gemType = kind;
    block.Damage(10);
    const std::string name = "FlyingGem" + std::to_string(kind);
    ASSERT_EQ(field.CountNamed(name), 1u);

    // Stops at 1.95 s, just short of the landing; the next run passes 2 s.
    field.Run(1.95);
    const skyvolley::UserModel early = PlayfieldFixture::Record();
    EXPECT_EQ(early.Gem1 + early.Gem2 + early.Gem3 + early.Gem4, 0);

    field.Run(0.1);
    const skyvolley::UserModel landed = PlayfieldFixture::Record();
    const std::array<int, 4> gems{landed.Gem1, landed.Gem2, landed.Gem3, landed.Gem4};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(gems[static_cast<std::size_t>(k - 1)], k == kind ? 1 : 0) << "kind " << k;
    }
    field.Run(0.2);
    EXPECT_EQ(field.CountNamed(name), 0u);
    // Comparing the whole record after another 2 s shows that the gem is not credited twice and
    // nothing else is written.
    field.Run(2.0);
    EXPECT_EQ(PlayfieldFixture::Record(), landed);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, GemFlightTest, ::testing::Values(1, 2, 3, 4));

TEST_F(ObstacleTest, WithSkillFourASecondGemLandsElevenHundredthsLater) {
    skyvolley::SkillManager::Skill4IsActiveRound = 1;
    Obstacle& block = BlockWithHp(10);
    block.gemType = 3;
    block.Damage(10);
    // Both gems appear with the hit, and only their landings are apart: at 2.05 s one is credited,
    // at 2.15 s both.
    EXPECT_EQ(field.CountNamed("FlyingGem3"), 2u);

    field.Run(2.05);
    EXPECT_EQ(PlayfieldFixture::Record().Gem3, 1);
    field.Run(0.1);
    EXPECT_EQ(PlayfieldFixture::Record().Gem3, 2);
    field.Run(0.2);
    EXPECT_EQ(field.CountNamed("FlyingGem3"), 1u);  // the second copy stays until 3.4 s
    field.Run(1.1);
    EXPECT_EQ(field.CountNamed("FlyingGem3"), 0u);
    EXPECT_EQ(PlayfieldFixture::Record().Gem3, 2);
}

TEST_F(ObstacleTest, GemThatLandsAfterTheGameEndedIsNotCredited) {
    Obstacle& block = BlockWithHp(10);
    block.gemType = 4;
    block.Damage(10);
    // Set while the gem is already in the air, so it is the state at landing that counts, not the
    // state at the hit.
    field.game->gameIsOver = true;
    field.Run(2.5);
    EXPECT_EQ(PlayfieldFixture::Record().Gem4, 0);
}

}  // namespace
