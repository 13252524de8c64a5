#pragma once

// A game in play with a full field: kBlocks blocks in rows across the field, every one showing a
// three-digit number, and a chosen number of balls in flight. The catcher is told to wait for
// more balls than will ever come, so the round never changes and the field keeps its shape; balls
// that reach the catcher are replaced and worn-down blocks are given their numbers back.

#include <cstddef>
#include <random>
#include <vector>

#include "app/GameScene.h"
#include "app/HeadlessRunner.h"
#include "flow/DatabaseHelper.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"
#include "platform/Scene.h"
#include "platform/ui/Label.h"
#include "playfield/Control.h"
#include "playfield/Obstacle.h"
#include "playfield/Spawner.h"
#include "progression/Cannon.h"
#include "sound/AudioManager.h"

#include "HeadlessSession.h"

namespace bench_support {

class FullField {
  public:
    static constexpr int kBlocks = 40;
    static constexpr int kBlocksPerRow = 7;
    static constexpr float kFirstRowY = -10.0f;
    static constexpr float kRowSpacing = 2.0f;
    // Numbers of three digits, as a field well into a game shows them.
    static constexpr int kLowestHp = 100;
    static constexpr int kHighestHp = 999;

    explicit FullField(int balls, bool effects = true) : session_(1), balls_(balls) {
        SetEffects(effects);
        session_.Expect("tap StartButton");
        session_.Expect("wait 1");
        skyvolley::GameScene& game = session_.game();
        game.control->shootableBalls = 1'000'000'000;
        game.control->canShoot = false;  // no touch may fire a volley of its own
        LayBlocks();
        Frame();  // the blocks start; their numbers are drawn now
        Refill();
    }

    skyvolley::GameScene& game() { return session_.game(); }
    void Frame() { session_.game().Frame(skyvolley::HeadlessRunner::kFrameSeconds); }

    // Puts back the balls that reached the catcher and the numbers worn below three digits.
    void Refill() {
        TopUpBalls();
        TopUpNumbers();
        // Every hit is written down by the sound stand-in; a long run must not grow it for ever.
        session_.game().audioManager->ClearPlayed();
    }

    std::size_t Count(const char* tag) {
        return session_.game().scene().FindGameObjectsWithTag(tag).size();
    }

  private:
    static void SetEffects(bool on) {
        skyvolley::DatabaseHelper::CheckFirstLogin();
        skyvolley::UserModel record = *skyvolley::DatabaseHelper::GetUserModel();
        record.EffectsOpen = on;
        skyvolley::DatabaseHelper::SetUserModel(record);
    }

    void LayBlocks() {
        skyvolley::GameScene& game = session_.game();
        for (platform::GameObject* block : game.scene().FindGameObjectsWithTag("Obstacle")) {
            game.scene().Destroy(block->parent() != nullptr ? *block->parent() : *block);
        }
        const std::vector<float>& slots = game.content().field.slotXs;
        for (int i = 0; i < kBlocks; ++i) {
            const float x = slots[static_cast<std::size_t>(i % kBlocksPerRow) % slots.size()];
            const float y = kFirstRowY + kRowSpacing * static_cast<float>(i / kBlocksPerRow);
            game.scene().Instantiate(game.spawner->obstacles.front(), {x, y, 0.0f}, {},
                                     game.gameObjectPool);
        }
    }

    void TopUpBalls() {
        skyvolley::GameScene& game = session_.game();
        const platform::Template& ball = game.control->activeCannon->CannonBullet;
        const auto inFlight = static_cast<int>(Count("Bullet"));
        std::uniform_real_distribution<float> x(-3.8f, 3.8f);
        std::uniform_real_distribution<float> y(3.0f, 6.0f);
        std::uniform_real_distribution<float> speed(-8.0f, 8.0f);
        for (int i = inFlight; i < balls_; ++i) {
            platform::GameObject& created = game.scene().Instantiate(
                ball, {x(random_), y(random_), 0.0f}, {}, game.gameObjectPool);
            created.GetComponent<platform::Rigidbody>()->SetVelocity(
                {speed(random_), speed(random_), 0.0f});
        }
    }

    void TopUpNumbers() {
        std::uniform_int_distribution<int> hp(kLowestHp + kLowestHp / 2, kHighestHp);
        for (platform::GameObject* block : game().scene().FindGameObjectsWithTag("Obstacle")) {
            auto* obstacle = block->GetComponent<skyvolley::Obstacle>();
            if (obstacle->hp >= kLowestHp) {
                continue;
            }
            // Raised by a negative hit, so the number and its colour follow as in play.
            obstacle->Damage(obstacle->hp - hp(random_));
        }
    }

    HeadlessSession session_;
    int balls_;
    std::mt19937 random_{7};
};

}  // namespace bench_support
