/*
 * Exercises scoring and the coin and gem balances on a small playfield, checking the number kept,
 * the label, the sound and the animation after each call. The score lives in the manager itself,
 * while coins and gems live in the stored record and the labels are written from it. Game over
 * stops the score, coin and gem gains, but not spending. Sounds and animations are running totals,
 * so tests compare them with an earlier count or expect a known total.
 */
#include "progression/ScoreManager.h"

#include <gtest/gtest.h>

#include <climits>

#include "playfield/PlayfieldFixture.h"

namespace {

using skyvolley::DatabaseHelper;
using test_support::PlayfieldFixture;

class ScoreManagerTest : public ::testing::Test {
  protected:
    // The fixture is a member and so is complete before this body runs; starting the objects here
    // fills the labels without letting any time pass.
    ScoreManagerTest() { field.scene.RunPendingStarts(); }

    std::size_t Sounds() const { return field.audio->played().size(); }
    int ScoreClipPlays() const {
        return field.score->scoreText->gameObject()
            .GetComponent<platform::AnimationPlayer>()
            ->playCount();
    }
    int TokenClipPlays() const {
        return field.score->tokenText->gameObject()
            .GetComponent<platform::AnimationPlayer>()
            ->playCount();
    }

    // Cannon 1 has damage 25 and cannon 2 has 40, the numbers expected in the damage label.
    PlayfieldFixture field{{{1, 25}, {2, 40}}};
};

TEST_F(ScoreManagerTest, StartShowsTheStoredCoinBalance) {
    EXPECT_EQ(field.score->tokenText->text, std::to_string(DatabaseHelper::GetCoin()));
}

// The two paths write the label differently: a hit shortens 12345 to "12.3K", while the counter
// step writes all the digits of 12346.
TEST_F(ScoreManagerTest, ScoreLabelIsFormattedAfterAHitAndPlainAfterACounterStep) {
    field.score->score = 12300;
    field.score->IncrementScore(45);
    EXPECT_EQ(field.score->score, 12345);
    EXPECT_EQ(field.score->scoreText->text, "12.3K");
    EXPECT_EQ(ScoreClipPlays(), 1);

    field.score->IncrementScoreContinously();
    EXPECT_EQ(field.score->score, 12346);
    EXPECT_EQ(field.score->scoreText->text, "12346");
}

// The play count reaches 2 because the hit before the game over is counted too.
TEST_F(ScoreManagerTest, HitAfterGameOverKeepsTheScoreButStillAnimatesAndSounds) {
    field.score->IncrementScore(7);
    field.game->gameIsOver = true;
    const std::size_t soundsBefore = Sounds();

    field.score->IncrementScore(100);

    EXPECT_EQ(field.score->score, 7);
    EXPECT_EQ(field.score->scoreText->text, "7");
    EXPECT_EQ(ScoreClipPlays(), 2);
    EXPECT_EQ(Sounds(), soundsBefore + 1);
}

// The plain sum would overflow a signed int, which is undefined behaviour in C++, so the limit has
// to be applied without computing it in int.
TEST_F(ScoreManagerTest, ScoreStopsAtTheIntegerCeilingInsteadOfWrapping) {
    field.score->score = INT_MAX - 5;
    field.score->IncrementScore(INT_MAX);
    EXPECT_EQ(field.score->score, INT_MAX);
}

// The first call adds 1 at once and schedules the next a second later. In 3.05 seconds three more
// follow, giving 4; the extra 0.05 keeps the third clear of the boundary. The call that meets a
// finished game adds nothing and schedules no successor, so the chain stays dead.
TEST_F(ScoreManagerTest, ContinuousCounterAddsOnePerSecondUntilTheGameIsOver) {
    field.score->IncrementScoreContinously();
    EXPECT_EQ(field.score->score, 1);
    field.Run(3.05);
    EXPECT_EQ(field.score->score, 4);

    field.game->gameIsOver = true;
    field.Run(1.0);
    EXPECT_EQ(field.score->score, 4);
    EXPECT_FALSE(field.score->IsInvoking("IncrementScoreContinously"));

    // A later game over lifted again does not revive the chain.
    field.game->gameIsOver = false;
    field.Run(2.0);
    EXPECT_EQ(field.score->score, 4);
}

// A single coin plays a sound but no label animation, unlike a batch. Both forms are tried after
// the game over, as each must refuse.
TEST_F(ScoreManagerTest, OneCoinIsCreditedShownAndSoundedButNotAfterGameOver) {
    const int before = DatabaseHelper::GetCoin();
    const std::size_t soundsBefore = Sounds();

    field.score->IncrementToken();
    EXPECT_EQ(DatabaseHelper::GetCoin(), before + 1);
    EXPECT_EQ(field.score->tokenText->text, std::to_string(before + 1));
    EXPECT_EQ(Sounds(), soundsBefore + 1);
    EXPECT_EQ(TokenClipPlays(), 0);

    field.game->gameIsOver = true;
    field.score->IncrementToken();
    field.score->IncrementToken(30);
    EXPECT_EQ(DatabaseHelper::GetCoin(), before + 1);
    EXPECT_EQ(Sounds(), soundsBefore + 1);
}

TEST_F(ScoreManagerTest, CoinBatchIsCreditedWithTheLabelAnimation) {
    const int before = DatabaseHelper::GetCoin();
    field.score->IncrementToken(30);
    EXPECT_EQ(DatabaseHelper::GetCoin(), before + 30);
    EXPECT_EQ(field.score->tokenText->text, std::to_string(before + 30));
    EXPECT_EQ(TokenClipPlays(), 1);
}

TEST_F(ScoreManagerTest, DecrementingBelowZeroStoresAndShowsTheNegativeBalance) {
    // Adds the difference to reach exactly 20 whatever the starting balance, so spending 50 must
    // give -30.
    DatabaseHelper::AddCoin(20 - DatabaseHelper::GetCoin());
    field.game->gameIsOver = true;  // no guard here

    field.score->DecrementToken(50);

    EXPECT_EQ(DatabaseHelper::GetCoin(), -30);
    EXPECT_EQ(field.score->tokenText->text, "-30");
}

// Kind k is credited k times, so a gem booked to the wrong kind would upset the totals 1, 2, 3, 4.
TEST_F(ScoreManagerTest, GemsOfEachKindAreCreditedAndOtherKindsOnlyRefresh) {
    for (int kind = 1; kind <= 4; ++kind) {
        for (int i = 0; i < kind; ++i) {
            field.score->IncrementGem(kind);
        }
    }
    const skyvolley::UserModel record = PlayfieldFixture::Record();
    EXPECT_EQ(record.Gem1, 1);
    EXPECT_EQ(record.Gem2, 2);
    EXPECT_EQ(record.Gem3, 3);
    EXPECT_EQ(record.Gem4, 4);
    EXPECT_EQ(field.score->gem4Text->text, "4");

    // A label that went stale is refreshed even by a call that credits nothing.
    field.score->gem2Text->text = "stale";
    field.score->damageText->text = "stale";
    const std::size_t soundsBefore = Sounds();
    // 0 and 5 lie just outside the valid kinds. Each call still plays a sound and rewrites the
    // labels, but the record must stay equal in every field.
    field.score->IncrementGem(0);
    field.score->IncrementGem(5);
    EXPECT_EQ(PlayfieldFixture::Record(), record);
    EXPECT_EQ(field.score->gem2Text->text, "2");
    EXPECT_EQ(field.score->damageText->text, "25");
    EXPECT_EQ(Sounds(), soundsBefore + 2);

    field.game->gameIsOver = true;
    field.score->IncrementGem(1);
    EXPECT_EQ(PlayfieldFixture::Record().Gem1, 1);
}

// The record is changed directly, so the labels are out of date until UpdateTokenText reads it
// again. The damage label follows the active cannon, now number 2.
TEST_F(ScoreManagerTest, BalanceLabelsShowTheRecordAndTheNewCannonsDamage) {
    DatabaseHelper::AddGem3(9);
    PlayfieldFixture::SetActiveCannonId(2);

    field.score->UpdateTokenText();

    EXPECT_EQ(field.score->tokenText->text, std::to_string(DatabaseHelper::GetCoin()));
    EXPECT_EQ(field.score->gem1Text->text, "0");
    EXPECT_EQ(field.score->gem3Text->text, "9");
    EXPECT_EQ(field.score->damageText->text, "40");
}

TEST_F(ScoreManagerTest, ClearingEmptiesTheScoreLabelOnly) {
    field.score->IncrementScore(5);
    field.score->ClearScoreText();
    EXPECT_EQ(field.score->scoreText->text, "");
    EXPECT_EQ(field.score->score, 5);
}

}  // namespace
