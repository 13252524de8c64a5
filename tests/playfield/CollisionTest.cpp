/*
 * Checks what a ball does when it touches something: damage to a block, the opening of a chest, or
 * nothing, depending on what it hits. Most tests hand a made-up contact straight to the ball and
 * then run the scene's clock to see the delayed results, such as coins landing and effects ending.
 * One test uses the real physics world instead, to cover many balls and chests at once. Timed
 * checks look just before and just after the expected moment, so they break if a delay is changed.
 * Coins are read from the saved total, so tests compare it with the amount noted before.
 */
#include "playfield/Collision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <set>

#include "platform/Collider.h"
#include "platform/ContactInfo.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"
#include "platform/render/ParticleEffect.h"
#include "playfield/PlayfieldFixture.h"

namespace {

using platform::Vector3;
using skyvolley::Collision;
using test_support::PlayfieldFixture;

// Returns a builder, so each Instantiate makes a new chest. The tag is what marks the object as a
// chest to the ball, and the effect is kept from playing at start so that a play count of 1 can
// only come from the opening.
platform::Template ChestTemplate() {
    return [](platform::Scene& s) -> platform::GameObject& {
        platform::GameObject& chest = s.CreateObject("Chest");
        chest.SetTag("Token");
        chest.AddComponent<platform::BoxCollider>(Vector3{1.0f, 1.0f, 1.0f});
        auto& burst = chest.AddComponent<platform::ParticleEffect>();
        burst.playOnStart = false;
        return chest;
    };
}

class CollisionTest : public ::testing::Test {
  protected:
    CollisionTest() {
        field.game->collisionObtackleParticlePrefab = PlayfieldFixture::Named("HitEffect");
        tokenImage = &field.scene.CreateObject("TokenImage");
        // This is the icon's resting size, to which it must return after each pulse; the tests
        // below compare against it.
        tokenImage->SetLocalScale(Vector3::One() * 0.44499f);
        // Nothing here is handed this object, so the ball's code can reach it only through the
        // scene.
        field.scene.CreateObject("TokenEffectPoint").SetPosition({-4.0f, 9.5f, 0.0f});
        field.scene.RunPendingStarts();
        // The only cannon of this fixture deals 10 damage, and the hit tests below count on that.
        field.control->activeCannon = field.cannons[0];
    }

    // Runs the pending starts before returning, so the ball has its body and spin and can be
    // touched at once.
    Collision& MakeBall(const std::string& tag = "Bullet", Vector3 at = {0.0f, 0.0f, 0.0f}) {
        platform::GameObject& ball =
            field.scene.Instantiate(PlayfieldFixture::BallTemplate(tag), at, {}, field.pool);
        field.scene.RunPendingStarts();
        return *ball.GetComponent<Collision>();
    }

    // A contact as the physics world reports it to the ball.
    static void Touch(Collision& ball, platform::Collider& other, Vector3 point) {
        platform::ContactInfo contact;
        contact.thisCollider = ball.gameObject().GetComponent<platform::Collider>();
        contact.otherCollider = &other;
        contact.contactCount = 1;
        contact.contacts[0].point = point;
        ball.OnCollisionEnter(contact);
    }

    // The block gets a collider here because Touch needs one to name as the other side.
    skyvolley::Obstacle& BlockWithHp(int hp) {
        skyvolley::Obstacle& block = field.LayBlock();
        block.hp = hp;
        block.gameObject().AddComponent<platform::BoxCollider>();
        return block;
    }

    // Counts over the whole test so far, so repeated openings add up.
    std::size_t Played(std::string_view sound) const {
        const auto& played = field.audio->played();
        return static_cast<std::size_t>(std::count(played.begin(), played.end(), sound));
    }

    PlayfieldFixture field{{{1, 10}}};
    platform::GameObject* tokenImage = nullptr;
};

TEST_F(CollisionTest, BallStartsWithASpinOfAtMostFiveRadiansPerSecond) {
    // One ball would say little about a spin that may differ from ball to ball, so twenty are
    // tried.
    for (int i = 0; i < 20; ++i) {
        const Vector3 spin = MakeBall().rb->angularVelocity();
        EXPECT_LE(spin.Magnitude(), 5.0f + 1e-5f);
        EXPECT_GT(spin.Magnitude(), 0.0f);
    }
}

TEST_F(CollisionTest, SpeedCapDropsZAndScalesTheFieldVelocityOnlyAboveTheCap) {
    // The cap is a speed of 20. For (12, 16, 5) the speed is about 20.6, so z is dropped, and the
    // 20 that is left needs no scaling. (30, 40) has speed 50 and is scaled by 0.4 to (12, 16).
    // With all the speed in z nothing is left to scale, and the result must be zero, not a
    // division by zero.
    const struct {
        Vector3 before;
        Vector3 after;
    } cases[] = {
        {{3, 4, 0}, {3, 4, 0}},        // slow: never raised
        {{12, 16, 0}, {12, 16, 0}},    // exactly at the cap
        {{0, 0, 20}, {0, 0, 20}},      // at the cap keeps its z
        {{12, 16, 5}, {12, 16, 0}},    // over the cap only through z: z goes, x and y stay
        {{30, 40, 0}, {12, 16, 0}},    // scaled down to the cap
        {{-60, 80, 7}, {-12, 16, 0}},  // both
        {{0, 0, 25}, {0, 0, 0}},       // all of it in z
    };
    Collision& ball = MakeBall();
    for (const auto& c : cases) {
        ball.rb->SetVelocity(c.before);
        // Update is called by hand right after the velocity is set, so no physics step can change
        // it in between.
        ball.Update();
        const Vector3 v = ball.rb->velocity();
        EXPECT_NEAR(v.x, c.after.x, 1e-4f) << c.before.x << "," << c.before.y << "," << c.before.z;
        EXPECT_NEAR(v.y, c.after.y, 1e-4f) << c.before.x << "," << c.before.y << "," << c.before.z;
        // Compared exactly, as z is either left alone or set to 0, never scaled.
        EXPECT_EQ(v.z, c.after.z) << c.before.x << "," << c.before.y << "," << c.before.z;
    }
}

TEST_F(CollisionTest, BallHitTakesTheActiveCannonsDamageWithSoundAndEffect) {
    PlayfieldFixture::SetEffectsOpen(true);
    skyvolley::Obstacle& block = BlockWithHp(37);
    Collision& ball = MakeBall();

    // With 10 damage the block goes from 37 to 27, and the score rises by the same 10.
    Touch(ball, *block.gameObject().GetComponent<platform::Collider>(), {0.5f, -7.5f, 0.0f});

    EXPECT_EQ(block.hp, 27);
    EXPECT_EQ(field.score->score, 10);
    EXPECT_EQ(Played("castleImpactSound"), 1u);
    platform::GameObject* effect = field.scene.Find("HitEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->position(), (Vector3{0.5f, -7.5f, 0.0f}));
    // The effect hangs on no other object, so it does not vanish or move along with the ball or
    // the block.
    EXPECT_EQ(effect->parent(), nullptr);
    // The effect lives for one second: still there at 0.95, gone at 1.05.
    field.Run(0.95);
    EXPECT_EQ(field.CountNamed("HitEffect"), 1u);
    field.Run(0.1);
    EXPECT_EQ(field.CountNamed("HitEffect"), 0u);
}

TEST_F(CollisionTest, WithEffectsOffTheHitEffectIsSkippedButNotTheDamage) {
    PlayfieldFixture::SetEffectsOpen(false);
    skyvolley::Obstacle& block = BlockWithHp(37);
    Touch(MakeBall(), *block.gameObject().GetComponent<platform::Collider>(), {});
    EXPECT_EQ(block.hp, 27);
    EXPECT_EQ(Played("castleImpactSound"), 1u);
    EXPECT_EQ(field.CountNamed("HitEffect"), 0u);
}

TEST_F(CollisionTest, SkillBallDestroysAnyBlockInOneHitScoringItsRemainingHp) {
    skyvolley::Obstacle& block = BlockWithHp(123456);
    field.score->score = 100;
    Touch(MakeBall("SkillBullet"), *block.gameObject().GetComponent<platform::Collider>(), {});
    EXPECT_EQ(block.hp, 0);
    // The score grows by what the block had left, not by the cannon's 10 damage.
    EXPECT_EQ(field.score->score, 100 + 123456);
    // The object above the block is destroyed with it. No frame has run yet, so it can still be
    // asked.
    EXPECT_TRUE(block.parentTransform->isDestroying());
}

TEST_F(CollisionTest, OtherContactsDoNothing) {
    platform::GameObject& wall = field.scene.CreateObject("Wall");
    wall.SetTag("PowerUp");
    auto& collider = wall.AddComponent<platform::BoxCollider>();
    const int coins = skyvolley::DatabaseHelper::GetCoin();
    Touch(MakeBall(), collider, {});
    // Long enough for a delayed coin to land, had this contact wrongly started one.
    field.Run(3.0);
    EXPECT_TRUE(field.audio->played().empty());
    EXPECT_EQ(skyvolley::DatabaseHelper::GetCoin(), coins);
}

TEST_F(CollisionTest, ChestOpensOnceAndCreditsEachOfItsOneToFourCoinsAsItLands) {
    // Gathers the coin counts seen over the 24 openings, to check at the end that each number from
    // 1 to 4 turned up.
    std::set<std::size_t> coinCounts;
    for (int opening = 0; opening < 24; ++opening) {
        platform::GameObject& chest =
            field.scene.Instantiate(ChestTemplate(), {0.0f, -4.0f}, {}, field.pool);
        field.scene.RunPendingStarts();
        auto* collider = chest.GetComponent<platform::Collider>();
        // Tells whether the chest still exists, which the plain reference cannot do once the chest
        // is destroyed.
        const platform::ObjectRef chestRef(chest);
        const int before = skyvolley::DatabaseHelper::GetCoin();
        Collision& ball = MakeBall("Bullet", {1.0f, -3.0f, 0.0f});

        Touch(ball, *collider, {});

        const std::size_t coins = field.CountNamed("Coin");
        ASSERT_GE(coins, 1u);
        ASSERT_LE(coins, 4u);
        coinCounts.insert(coins);
        // The collider goes off at the first touch, so a second ball cannot open the same chest.
        EXPECT_FALSE(collider->enabled());
        EXPECT_EQ(chest.GetComponent<platform::ParticleEffect>()->playCount(), 1);
        EXPECT_EQ(Played("chestOpenSound"), static_cast<std::size_t>(opening + 1));

        // Coin i lands i x 0.3 + 1 s after the opening, and credits exactly one coin then.
        for (std::size_t i = 0; i < coins; ++i) {
            // The first coin is checked at 0.95 and 1.05 s around its landing at 1 s. Each later
            // one is checked 0.2 and 0.3 s after the last check, so the second at 1.25 and 1.35 s
            // around 1.3 s.
            field.Run(i == 0 ? 0.95 : 0.2);
            EXPECT_EQ(skyvolley::DatabaseHelper::GetCoin(), before + static_cast<int>(i));
            field.Run(0.1);
            EXPECT_EQ(skyvolley::DatabaseHelper::GetCoin(), before + static_cast<int>(i) + 1);
        }
        EXPECT_EQ(field.CountNamed("Coin"), 0u);

        // Now 1.05 + 0.3 (n - 1) s after the opening; the chest goes at 1 + 0.4 n s.
        field.Run(0.25 + 0.1 * static_cast<double>(coins) - 0.05);
        // With two coins the loop ended at 1.35 s and the wait was 0.4 s, so this is 1.75 s, just
        // before the chest goes at 1.8 s.
        EXPECT_TRUE(chestRef);
        field.Run(0.1);
        EXPECT_FALSE(chestRef);
        EXPECT_NEAR(tokenImage->localScale().x, 0.44499f, 1e-5f);
        field.Run(0.5);
        EXPECT_EQ(skyvolley::DatabaseHelper::GetCoin(), before + static_cast<int>(coins));
        // Removes the ball, so that the next opening starts with only its own.
        field.scene.Destroy(ball.gameObject());
    }
    EXPECT_EQ(coinCounts, (std::set<std::size_t>{1, 2, 3, 4}));
}

TEST_F(CollisionTest, CounterIconPulsesAsACoinLands) {
    platform::GameObject& chest = field.scene.Instantiate(ChestTemplate(), {0.0f, -4.0f});
    field.scene.RunPendingStarts();
    Touch(MakeBall(), *chest.GetComponent<platform::Collider>(), {});
    field.Run(1.0 + 0.1);
    // The first coin lands at 1 s, so this is 0.1 s into the pulse, and the next check comes
    // before a second coin could land at 1.3 s.
    EXPECT_GT(tokenImage->localScale().x, 0.6f);
    field.Run(0.1);
    EXPECT_LT(tokenImage->localScale().x, 0.5f);
}

TEST_F(CollisionTest, CoinsThatLandAfterTheGameEndedAreNotCredited) {
    platform::GameObject& chest = field.scene.Instantiate(ChestTemplate(), {0.0f, -4.0f});
    field.scene.RunPendingStarts();
    const int before = skyvolley::DatabaseHelper::GetCoin();
    Touch(MakeBall(), *chest.GetComponent<platform::Collider>(), {});
    // Set after the opening but before the first landing, so the coins are already in flight when
    // the game ends.
    field.game->gameIsOver = true;
    // A fourth coin would land at 1.9 s, so by now each has landed.
    field.Run(3.0);
    EXPECT_EQ(skyvolley::DatabaseHelper::GetCoin(), before);
}

// Balls falling through a row of chests in real play: each chest opens for the first ball
// only, and every coin that flies is credited, whatever the frame order of its landing and
// its destruction.
TEST_F(CollisionTest, EveryCoinOfChestsOpenedInPlayIsCreditedExactlyOnce) {
    // From here contacts come from simulated movement instead of Touch, so this must live as long
    // as the scene is run.
    platform::PhysicsWorld world(field.scene);
    int coinsFlown = 0;
    // The number of coins varies, so the test counts those really created and expects exactly that
    // many to be credited.
    const platform::Template countedCoin =
        [&coinsFlown](platform::Scene& s) -> platform::GameObject& {
        ++coinsFlown;
        return s.CreateObject("Coin");
    };
    constexpr int kChests = 5;
    for (int c = 0; c < kChests; ++c) {
        field.scene.Instantiate(ChestTemplate(), {-4.0f + 2.0f * c, -2.0f}, {}, field.pool);
    }
    const int before = skyvolley::DatabaseHelper::GetCoin();
    for (int wave = 0; wave < 3; ++wave) {
        for (int c = 0; c < kChests; ++c) {
            // Each wave starts above the same chests, moved 0.1 to the right, so a chest can meet
            // more than one ball.
            Collision& ball = MakeBall("Bullet", {-4.0f + 2.0f * c + 0.1f * wave, 1.0f, 0.0f});
            ball.tokenCoin = countedCoin;
        }
        field.Run(0.7);
    }
    // A chest with four coins is gone 2.6 s after its opening, so this wait lets the last one
    // finish.
    field.Run(4.0);

    EXPECT_EQ(Played("chestOpenSound"), static_cast<std::size_t>(kChests));
    EXPECT_GE(coinsFlown, kChests);
    EXPECT_LE(coinsFlown, 4 * kChests);
    EXPECT_EQ(skyvolley::DatabaseHelper::GetCoin(), before + coinsFlown);
    EXPECT_EQ(field.CountNamed("Coin"), 0u);
    EXPECT_EQ(field.scene.FindGameObjectsWithTag("Token").size(), 0u);
}

}  // namespace
