/*
 * Checks the tween manager by stepping time by hand and comparing positions, scales, angles and
 * callback order with values worked out from the easing curve. Tweens are created on scene
 * objects, may be handed to a sequence that then runs them in turn, and advance only when Update,
 * or a scene's Frame, passes time on. Most expected numbers rest on one fact: half way through its
 * time a tween has covered 0.75 of its distance. The first group uses a manager separate from the
 * scene, while the last tests use the scene's own, to cover object destruction and scaled time.
 */
#include "platform/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace platform {
namespace {

// A manager of its own, driven by hand, with objects from a scene that never runs a frame.
class TweenTest : public ::testing::Test {
  protected:
    // The scene owns the object, so the reference is good for the whole test as long as the scene
    // runs no frame after a Destroy.
    GameObject& Make(const char* name = "object") { return scene.CreateObject(name); }
    void Run(int frames, float step) {
        for (int i = 0; i < frames; ++i) {
            tweens.Update(step);
        }
    }

    // Members are destroyed in reverse order, so the manager goes while the objects its tweens
    // refer to still exist.
    Scene scene;
    TweenManager tweens;
    std::vector<std::string> log;
};

// The curve is 1 - (1 - t)², so 0.25 gives 1 - 0.5625 = 0.4375. Without the clamp, -1 would give
// -3 and 2 would fall back to 0.
TEST(EaseOutQuadTest, FollowsTheCurveAndClampsOutsideTheUnitRange) {
    const struct {
        float t;
        float eased;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.4375f}, {0.5f, 0.75f},
                 {0.9f, 0.99f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(EaseOutQuad(c.t), c.eased) << "t = " << c.t;
    }
}

TEST_F(TweenTest, EachKindDrivesItsOwnPropertyWithTheEasedProgress) {
    GameObject& parent = Make("parent");
    parent.SetLocalPosition({100, 0, 0});
    GameObject& moved = scene.CreateObject("moved", &parent);
    moved.SetLocalPosition({1, 2, 3});
    GameObject& lifted = Make("lifted");
    lifted.SetLocalPosition({7, 0, 5});
    GameObject& slid = Make("slid");
    slid.SetLocalPosition({0, 4, 0});
    GameObject& grown = Make("grown");
    grown.SetLocalScale({2, 3, 4});
    GameObject& turned = Make("turned");
    float alpha = 1.0f;

    tweens.Move(moved, {104, 2, 3}, 1);  // world: starts at (101, 2, 3)
    tweens.MoveY(lifted, 4, 1);
    tweens.LocalMoveX(slid, 8, 1);
    tweens.Scale(grown, 1, 1);
    tweens.LocalRotate(turned, {0, 0, 350}, 1);  // straight, not the short way round
    tweens.Fade(
        turned, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1);

    tweens.Update(0.5f);  // eased progress 0.75
    // The world x covers 0.75 of the 3 units from 101 to 104. The parent stands at 100, which
    // leaves 3.25 as the local x.
    EXPECT_NEAR(moved.position().x, 103.25f, 1e-4f);
    EXPECT_NEAR(moved.localPosition().x, 3.25f, 1e-4f);
    EXPECT_FLOAT_EQ(lifted.position().y, 3.0f);
    EXPECT_FLOAT_EQ(lifted.position().x, 7.0f);
    EXPECT_FLOAT_EQ(slid.localPosition().x, 6.0f);
    EXPECT_FLOAT_EQ(slid.localPosition().y, 4.0f);
    // Each axis runs from its own start to the common target 1: 2 - 0.75, 3 - 1.5 and 4 - 2.25.
    EXPECT_EQ(grown.localScale(), Vector3(1.25f, 1.5f, 1.75f));
    EXPECT_FLOAT_EQ(turned.localEulerAngles().z, 262.5f);
    EXPECT_FLOAT_EQ(alpha, 0.25f);

    tweens.Update(0.5f);
    EXPECT_NEAR(moved.position().x, 104.0f, 1e-4f);
    EXPECT_FLOAT_EQ(lifted.position().y, 4.0f);
    // Exact comparison is intended: at its end a tween sits on the target itself, without a
    // rounding rest.
    EXPECT_EQ(slid.localPosition(), Vector3(8, 4, 0));
    EXPECT_EQ(grown.localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(turned.localEulerAngles(), Vector3(0, 0, 350));
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, SequenceRunsItsPartsInOrderWithExactTiming) {
    GameObject& object = Make();
    int frame = 0;
    auto note = [&](const char* what) {
        // The text is copied because the parameter is gone once note returns. The frame is taken
        // by reference, so the entry shows the frame in which the callback ran.
        return [&, what] { log.push_back(what + std::to_string(frame)); };
    };
    tweens.CreateSequence()
        .AppendCallback(note("a@"))
        .Append(tweens.LocalMoveX(object, 1, 1))
        .AppendCallback(note("b@"))
        .AppendInterval(0.5f)
        .AppendCallback(note("c@"))
        .OnComplete(note("done@"));

    // With steps of 0.25 s the move ends on frame 4 and the 0.5 s pause on frame 6. Two more
    // frames show that nothing fires again.
    for (frame = 1; frame <= 8; ++frame) {
        tweens.Update(0.25f);
        if (frame == 2) {
            EXPECT_FLOAT_EQ(object.localPosition().x, 0.75f);
        }
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@4", "c@6", "done@6"}));
    EXPECT_EQ(object.localPosition().x, 1.0f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, PartEndsOnTheFrameWhoseStepsAddUpToItsLength) {
    int framesWaited = 0;
    bool reached = false;
    tweens.CreateSequence().AppendInterval(0.3f).AppendCallback([&] { reached = true; });
    // A plain comparison with the length would need a fourth step. The bound of 10 keeps the loop
    // finite should the callback never come.
    while (!reached && framesWaited < 10) {
        tweens.Update(0.1f);  // three of these fall a hair short of 0.3f
        ++framesWaited;
    }
    EXPECT_EQ(framesWaited, 3);
}

TEST_F(TweenTest, OneLargeStepRunsEveryPassedPartAndCarriesTheRest) {
    GameObject& object = Make();
    auto sequence = tweens.CreateSequence();
    sequence.Append(tweens.LocalMoveX(object, 1, 1))
        .AppendCallback([&] { log.push_back("first"); })
        .Append(tweens.LocalMoveX(object, 0, 1))
        .AppendCallback([&] { log.push_back("second"); })
        .AppendInterval(1)
        .AppendCallback([&] { log.push_back("third"); });

    // The first move uses 1 s and the remaining 0.5 s goes to the second, which has then covered
    // 0.75 of the way from 1 to 0.
    tweens.Update(1.5f);  // the second move is already half way
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_FLOAT_EQ(object.localPosition().x, 0.25f);

    tweens.Update(10.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(object.localPosition().x, 0.0f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenTest, EndlessSequenceRestartsFromItsFirstStartValuesWithoutDrift) {
    GameObject& object = Make();
    object.SetLocalPosition({5, 0, 0});
    int loopsStarted = 0;
    std::vector<float> xAtLoopStart;
    tweens.CreateSequence()
        .AppendCallback([&] {
            ++loopsStarted;
            xAtLoopStart.push_back(object.localPosition().x);
        })
        .Append(tweens.LocalMoveX(object, 10, 1))
        .Append(tweens.LocalMoveX(object, 20, 1))
        .SetLoops(-1);

    for (int loop = 0; loop < 200; ++loop) {
        // Half a second into the first move, x is 5 + 5 * 0.75 = 8.75.
        tweens.Update(0.5f);
        ASSERT_FLOAT_EQ(object.localPosition().x, 8.75f) << "loop " << loop;
        tweens.Update(0.5f);
        ASSERT_EQ(object.localPosition().x, 10.0f) << "loop " << loop;
        tweens.Update(1.0f);
        ASSERT_EQ(object.localPosition().x, 5.0f) << "loop " << loop;  // back at the start
        // The update that ends a loop also begins the next one and runs its first callback. After
        // the first pass the count is therefore already 2: the initial start and one restart.
        ASSERT_EQ(loopsStarted, loop + 2);
    }

    // Frame steps that are not exact in binary still give one loop per two seconds.
    Run(10000, 0.1f);  // 1000 s more
    // 200 loops plus the start of the next make 201, and 1000 s at 2 s a loop add 500.
    EXPECT_EQ(loopsStarted, 201 + 500);
    // Every loop begins rewound to the first run's start, before its first move applies.
    EXPECT_EQ(xAtLoopStart, std::vector<float>(xAtLoopStart.size(), 5.0f));
    EXPECT_EQ(tweens.activeCount(), 1u);
}

TEST_F(TweenTest, EndlessTweenAndPulseLoopAtTheirLength) {
    GameObject& pulsed = Make("pulsed");
    pulsed.SetLocalScale({0.08f, 0.08f, 0.08f});
    // The last target equals the starting scale, so the rewind at the end of a loop causes no
    // visible jump.
    tweens.CreateSequence(pulsed)
        .Append(tweens.Scale(pulsed, 0.11f, 1))
        .Append(tweens.Scale(pulsed, 0.08f, 1))
        .SetLoops(-1);
    GameObject& spun = Make("spun");
    tweens.LocalRotate(spun, {0, 0, 90}, 1).SetLoops(-1);

    for (int second = 1; second <= 100; ++second) {
        tweens.Update(1.0f);
        const bool odd = second % 2 == 1;
        // Odd seconds end on the first part's target. Even ones end the loop, where the rewound
        // start and the second target are both 0.08.
        ASSERT_EQ(pulsed.localScale().x, odd ? 0.11f : 0.08f) << second;
        ASSERT_EQ(spun.localEulerAngles().z, 0.0f) << second;  // each run from the start
    }
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(spun.localEulerAngles().z, 67.5f);
}

TEST_F(TweenTest, TimeScaleZeroStandsStill) {
    GameObject& object = Make();
    bool called = false;
    tweens.LocalMoveX(object, 8, 1);
    tweens.CreateSequence().SetDelay(1).AppendCallback([&] { called = true; });

    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(object.localPosition().x, 6.0f);
    // A thousand updates of zero length must add up to no time at all, for a running tween and for
    // a waiting sequence alike.
    Run(1000, 0.0f);
    EXPECT_FLOAT_EQ(object.localPosition().x, 6.0f);
    EXPECT_FALSE(called);
    tweens.Update(0.25f);
    // At 0.75 of its time the move has covered 1 - 0.0625 = 0.9375 of 8, which is 7.5.
    EXPECT_FLOAT_EQ(object.localPosition().x, 7.5f);
    EXPECT_FALSE(called);
    tweens.Update(0.25f);
    EXPECT_TRUE(called);
}

TEST_F(TweenTest, AdditiveRotationsCombineWithEachOtherAndOtherTurning) {
    GameObject& coin = Make();
    coin.SetLocalEulerAngles({0, 0, 30});
    tweens.RotateBy(coin, {0, 0, 360}, 1);
    tweens.RotateBy(coin, {0, 0, 90}, 0.5f);

    tweens.Update(0.5f);
    // After 0.5 s the full turn has added 360 * 0.75 = 270 and the shorter one its whole 90. A
    // tween that wrote absolute angles would wipe out the other's share, so each may add only its
    // own progress.
    EXPECT_NEAR(coin.localEulerAngles().z, 30 + 270 + 90, 1e-3f);
    coin.SetLocalEulerAngles(coin.localEulerAngles() + Vector3{0, 0, 10});  // someone else
    tweens.Update(0.5f);
    EXPECT_NEAR(coin.localEulerAngles().z, 30 + 360 + 90 + 10, 1e-3f);  // passes 360
    tweens.Update(1.0f);
    EXPECT_NEAR(coin.localEulerAngles().z, 490, 1e-3f);
}

TEST_F(TweenTest, ZeroDurationJumpsOnItsFirstUpdateAndLaterTweensStartFromThere) {
    GameObject& gem = Make();
    bool completed = false;
    // The order of creation matters: this jump to 0.5 is applied before the sequence below reads
    // its starting scale in the same update.
    tweens.Scale(gem, 0.5f, 0).OnComplete([&] { completed = true; });
    tweens.CreateSequence(gem).Append(tweens.Scale(gem, 1.0f, 0.5f));
    EXPECT_EQ(gem.localScale(), Vector3(1, 1, 1));  // nothing before the update

    tweens.Update(0.0f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(gem.localScale(), Vector3(0.5f, 0.5f, 0.5f));
    tweens.Update(0.25f);
    // Half way from 0.5 to 1.0 gives 0.5 + 0.5 * 0.75 = 0.875. Had the start been read at
    // creation, the scale would have stayed at 1.
    EXPECT_FLOAT_EQ(gem.localScale().x, 0.875f);

    GameObject& overlay = Make("overlay");
    // The zero-length part sets the scale to 0 and uses no time, so the whole 0.5 s counts for the
    // growth to 1.
    tweens.CreateSequence().Append(tweens.Scale(overlay, 0, 0)).Append(tweens.Scale(overlay, 1, 1));
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(overlay.localScale().x, 0.75f);
}

TEST_F(TweenTest, StartDelayPostponesTheRunAndTheReadingOfStartValues) {
    GameObject& gem = Make();
    bool credited = false;
    tweens.CreateSequence()
        .Append(tweens.LocalMoveX(gem, 10, 1))
        .AppendCallback([&] { credited = true; })
        .SetDelay(0.11f);

    tweens.Update(0.1f);
    EXPECT_EQ(gem.localPosition().x, 0.0f);
    gem.SetLocalPosition({2, 0, 0});  // moved by something else while waiting
    tweens.Update(0.51f);             // 0.5 s into the move
    // The start value is read when the delay ends, so the move covers the 8 units from 2 to 10,
    // not the 10 from where the object stood at creation.
    EXPECT_FLOAT_EQ(gem.localPosition().x, 2 + 8 * 0.75f);
    // This brings the move to 0.99 s, just short of its end. The next step takes it past 1 s.
    tweens.Update(0.49f);
    EXPECT_FALSE(credited);
    tweens.Update(0.02f);
    EXPECT_TRUE(credited);
    EXPECT_EQ(gem.localPosition().x, 10.0f);
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCallbacks) {
    GameObject& object = Make();
    auto move = tweens.LocalMoveX(object, 8, 1).OnComplete([&] { log.push_back("move"); });
    auto sequence = tweens.CreateSequence()
                        .AppendInterval(0.5f)
                        .AppendCallback([&] { log.push_back("part"); })
                        .OnComplete([&] { log.push_back("sequence"); });
    tweens.Update(0.25f);
    move.Kill();
    sequence.Kill();
    tweens.Update(5.0f);

    // The object stays at 3.5, where the update before Kill left it, and does not jump to the
    // target.
    EXPECT_FLOAT_EQ(object.localPosition().x, 8 * EaseOutQuad(0.25f));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(tweens.activeCount(), 0u);
    // Handles of dead tweens, and empty handles, do nothing.
    move.Kill();
    move.SetDelay(1).SetLoops(-1).OnComplete([&] { log.push_back("late"); });
    sequence.Append(tweens.LocalMoveX(object, 0, 1)).AppendCallback([&] { log.push_back("late"); });
    Tween().SetLoops(2).AppendInterval(1).Kill();
    tweens.Update(5.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(object.localPosition().x, 0.0f);  // the refused tween ran on its own
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensSafely) {
    GameObject& object = Make();
    GameObject& other = Make("other");
    // Both handles are declared ahead because the callbacks capture them by reference. They are
    // assigned before the first Update, the earliest moment at which a callback can run.
    Tween self;
    Tween later;
    // Created ahead of the tween it kills, this sequence has its turn first, so that tween never
    // gets to move its object.
    self = tweens.CreateSequence()
               .AppendCallback([&] {
                   log.push_back("first");
                   later.Kill();
                   tweens.CreateSequence().AppendCallback([&] { log.push_back("created"); });
               })
               .AppendCallback([&] {
                   log.push_back("second");
                   // A sequence that kills itself in a callback stops there, so neither its next
                   // part nor its completion callback runs.
                   self.Kill();
               })
               .AppendCallback([&] { log.push_back("never"); })
               .OnComplete([&] { log.push_back("never"); });
    later = tweens.LocalMoveX(other, 5, 1);
    tweens.LocalMoveX(object, 1, 0.75f).OnComplete([&] {
        log.push_back("move done");
        tweens.KillAll();
    });
    tweens.LocalRotate(other, {0, 0, 90}, 1).SetLoops(-1);

    tweens.Update(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(other.localPosition().x, 0.0f);
    tweens.Update(0.25f);  // what a callback created moves from the next update on
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "created"}));
    // The move reaches its 0.75 s here, and its completion callback calls KillAll while the
    // manager is still in the middle of Update.
    tweens.Update(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "created", "move done"}));
    EXPECT_EQ(tweens.activeCount(), 0u);  // the endless spin went with KillAll
}

TEST_F(TweenTest, KillTweensOfSilencesInnerTweensButKeepsTheSequenceTiming) {
    GameObject& coin = Make("coin");
    GameObject& icon = Make("icon");
    int credited = 0;
    tweens.LocalMoveX(icon, 5, 1);
    auto bound = tweens.CreateSequence(icon).AppendInterval(1).AppendCallback([&] { ++credited; });
    tweens.CreateSequence()
        .Append(tweens.LocalMoveX(coin, 1, 1))
        .AppendCallback([&] { ++credited; })
        .Append(tweens.Scale(icon, 2, 0.1f))
        .AppendCallback([&] { ++credited; });

    tweens.Update(0.5f);
    // Three things are hit: the icon's own move, the sequence bound to it, and its scale tween
    // inside a sequence that is not bound to it.
    tweens.KillTweensOf(icon);
    EXPECT_FALSE(bound.IsActive());
    tweens.Update(0.5f);
    // Only the coin's sequence reaches its callback at 1 s. The bound one would have raised the
    // count to 2.
    EXPECT_EQ(credited, 1);
    tweens.Update(0.05f);
    EXPECT_EQ(credited, 1);  // the silenced scale still takes its 0.1 s
    tweens.Update(0.05f);
    EXPECT_EQ(credited, 2);
    // The move stopped half way in time, at 3.75, and the scale never began, so the icon keeps its
    // size.
    EXPECT_FLOAT_EQ(icon.localPosition().x, 5 * 0.75f);
    EXPECT_EQ(icon.localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(coin.localPosition().x, 1.0f);
}

TEST_F(TweenTest, TweensOfAnObjectBeingDestroyedStopQuietly) {
    GameObject& gem = Make("gem");
    GameObject& coin = Make("coin");
    int calls = 0;
    tweens.LocalMoveX(gem, 5, 1).OnComplete([&] { ++calls; });
    tweens.CreateSequence(gem).AppendInterval(0.5f).AppendCallback([&] { ++calls; });
    tweens.CreateSequence().Append(tweens.Scale(gem, 2, 1)).SetLoops(-1);
    int ticks = 0;
    tweens.CreateSequence()
        .Append(tweens.LocalMoveX(coin, 1, 0.5f))
        .AppendCallback([&] { ++ticks; })
        .OnComplete([&] { ++ticks; });

    tweens.Update(0.25f);
    // The scale is noted before Destroy so that any later write by a tween would show. The checks
    // below still read both objects, which relies on the scene running no frame.
    const Vector3 scaleAtDestroy = gem.localScale();
    scene.Destroy(gem);
    scene.Destroy(coin);
    Run(10, 0.5f);

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(gem.localScale(), scaleAtDestroy);
    // The unbound sequence lost only its tween; its callbacks still come at their time.
    EXPECT_EQ(ticks, 2);
    // The coin was 0.25 s into a move of 0.5 s, so it stays at 0.75.
    EXPECT_EQ(coin.localPosition().x, 1 * EaseOutQuad(0.5f));
    EXPECT_EQ(tweens.activeCount(), 0u);  // the endless loop with nothing left ended too
}

TEST(TweenSceneTest, DestroyingAnObjectCancelsItsTweensInTheSameFrame) {
    Scene scene;
    TweenManager& tweens = scene.tweens();
    GameObject& block = scene.CreateObject("block");
    bool completed = false;
    tweens.MoveY(block, 2, 0.7f).OnComplete([&] { completed = true; });
    tweens.CreateSequence(block).AppendInterval(0.1f).AppendCallback([&] { completed = true; });
    // This is shorter than the 0.1 s interval, so both tweens are still running when the block is
    // destroyed.
    scene.Frame(0.05f);
    ASSERT_EQ(tweens.activeCount(), 2u);

    scene.Destroy(block);
    scene.Frame(0.05f);
    EXPECT_EQ(tweens.activeCount(), 0u);
    EXPECT_EQ(scene.Find("block"), nullptr);
    // These frames add 1.5 s, well past the 0.7 s and 0.1 s at which the callbacks would have
    // come.
    for (int i = 0; i < 30; ++i) {
        scene.Frame(0.05f);
    }
    EXPECT_FALSE(completed);
}

// Destroy stops an object's tweens then and there, not at the next update: a sequence bound to
// it, its tween inside another sequence, and tweens made after earlier ones on it finished.
TEST(TweenSceneTest, DestroyingAnObjectStopsWhatIsBoundToItAtOnce) {
    Scene scene;
    TweenManager& tweens = scene.tweens();
    GameObject& block = scene.CreateObject("block");
    GameObject& gem = scene.CreateObject("gem");
    GameObject& coin = scene.CreateObject("coin");
    tweens.MoveY(coin, 1, 0.1f);
    for (int i = 0; i < 5; ++i) {
        scene.Frame(0.05f);  // the coin's first tween is done and gone
    }
    platform::Tween flash = tweens.CreateSequence(block);
    flash.AppendInterval(1.0f);
    platform::Tween flight = tweens.MoveY(gem, 3, 1.0f);
    platform::Tween path = tweens.CreateSequence();
    // The flight becomes a part of this unbound sequence. Destroying the gem ends the flight, but
    // the sequence lives on with its timing.
    path.Append(flight).AppendInterval(1.0f);
    platform::Tween spin = tweens.CreateSequence(coin);
    spin.AppendInterval(1.0f);
    scene.Frame(0.05f);
    ASSERT_TRUE(flash.IsActive() && flight.IsActive() && spin.IsActive());

    scene.Destroy(block);
    scene.Destroy(gem);
    scene.Destroy(coin);
    // No frame runs between Destroy and these checks, so the tweens must have been stopped by
    // Destroy itself.
    EXPECT_FALSE(flash.IsActive());
    EXPECT_FALSE(flight.IsActive());
    EXPECT_FALSE(spin.IsActive());
    EXPECT_TRUE(path.IsActive()) << "the sequence itself keeps its timing";
}

TEST(TweenSceneTest, TweensFollowTheScenesScaledTime) {
    Scene scene;
    GameObject& overlay = scene.CreateObject("overlay");
    scene.tweens().Scale(overlay, 2, 1);
    scene.time().SetTimeScale(0);
    scene.Frame(0.5f);
    EXPECT_EQ(overlay.localScale().x, 1.0f);
    scene.time().SetTimeScale(2);
    scene.Frame(0.25f);
    // At double speed 0.25 s counts as 0.5 s, so the scale has covered 0.75 of the way from 1 to
    // 2.
    EXPECT_FLOAT_EQ(overlay.localScale().x, 1.75f);
}

}  // namespace
}  // namespace platform
