/*
 * Drives a Scene frame by frame and compares what its components were told with an exact expected
 * order. Recorder and similar helpers append each engine call to a Log that the test owns, which
 * shows the order within a frame, across frames and during teardown. Destruction has two phases:
 * Destroy marks at once, and the removal with its OnDisable and OnDestroy calls comes late in
 * Frame, so many tests check before and after a frame. Further groups cover lookups whose answers
 * are kept between calls, transforms under parents, and building objects from template functions.
 */
#include "platform/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Tween.h"

namespace {

using platform::Component;
using platform::GameObject;
using platform::ObjectRef;
using platform::Ref;
using platform::Routine;
using platform::Scene;
using platform::SceneSystem;
using platform::Vector3;

using Log = std::vector<std::string>;

// Writes every engine call it gets into a shared log as "label.Call".
class Recorder : public Component {
  public:
    // Only the log's address is kept. The log must outlive the scene, because teardown still calls
    // OnDisable and OnDestroy, so tests declare it first.
    Recorder(Log& log, std::string label) : log_(&log), label_(std::move(label)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        // Noted before the hook runs, so a hook that throws still leaves its entry in the log.
        Note("OnDestroy");
        if (onDestroy) {
            onDestroy(*this);
        }
    }

    // Optional hooks that let one test act from inside an engine call; an empty one is skipped.
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onDestroy;

  private:
    void Note(const char* call) { log_->push_back(label_ + "." + call); }
    Log* log_;
    std::string label_;
};

// Overrides nothing, so it serves as a target for type lookups and as a component that has nothing
// to run in the update step.
class Marker : public Component {};

// Seconds per frame. It equals one fixed step, which the frame order test relies on to see "fixed"
// exactly once.
constexpr float kFrame = 0.02f;

// Allows a small error because rotated positions pass through float sine and cosine; tests for
// exact quarter turns use EXPECT_EQ instead.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// Frame order

class FrameOrderRecorder : public Component {
  public:
    explicit FrameOrderRecorder(Log& log) : log_(&log) {
        // Invoke finds the method by this name, so the registration has to come before Start asks
        // for "Call".
        RegisterInvokable("Call", &FrameOrderRecorder::Call);
    }
    // Starts one delayed call, one coroutine and one tween, the first two with zero delay, so that
    // all three show up within the first frame and their order can be compared.
    void Start() override {
        log_->push_back("start");
        Invoke("Call", 0.0f);
        StartCoroutine(Resume());
        scene().tweens().FloatTo(
            gameObject(), [] { return 0.0f; },
            [this](float) {
                // Only the first call of the setter is logged, so the entry marks when tweens run
                // and not how often they set a value.
                if (!tweened_) {
                    tweened_ = true;
                    log_->push_back("tween");
                }
            },
            1.0f, 10.0f);
    }
    void Update() override {
        log_->push_back("update");
        // The object is destroyed from the update step to show that its OnDestroy waits for a
        // later step. Clearing the pointer keeps this to one request.
        if (victim != nullptr) {
            scene().Destroy(*victim);
            victim = nullptr;
        }
    }
    GameObject* victim = nullptr;

  private:
    void Call() { log_->push_back("invoke"); }
    Routine Resume() {
        // A wait of zero still suspends the routine: "routine" is logged after "invoke", not while
        // Start is running.
        co_await platform::WaitForSeconds{0.0f};
        log_->push_back("routine");
    }
    Log* log_;
    bool tweened_ = false;
};

// Marks the removal step in the shared log. It sits on the victim, not on the recorder that asks
// for the destruction.
class OnDestroyNote : public Component {
  public:
    explicit OnDestroyNote(Log& log) : log_(&log) {}
    void OnDestroy() override { log_->push_back("destroy"); }

  private:
    Log* log_;
};

// Logs the steps that a system sees and a component does not: input, fixed step and draw. The step
// length is kept so the test can check it too.
class StepRecorder : public SceneSystem {
  public:
    explicit StepRecorder(Log& log) : log_(&log) {}
    bool KeepsFixedStepRemainder() const override { return true; }
    void OnInput(Scene&) override { log_->push_back("input"); }
    void OnFixedStep(Scene&, float step) override {
        log_->push_back("fixed");
        lastStep = step;
    }
    void OnDraw(Scene&) override { log_->push_back("draw"); }
    float lastStep = 0.0f;

  private:
    Log* log_;
};

TEST(SceneFrameTest, RunsEveryStepOnceInTheDocumentedOrder) {
    Log log;
    Scene scene;
    StepRecorder steps(log);
    scene.AddSystem(steps);
    auto& recorder = scene.CreateObject("recorder").AddComponent<FrameOrderRecorder>(log);
    GameObject& victim = scene.CreateObject("victim");
    victim.AddComponent<OnDestroyNote>(log);
    recorder.victim = &victim;

    scene.Frame(kFrame);  // one frame of exactly one fixed step

    // The whole contract in one list: starts run before the fixed step, delayed calls, routines
    // and tweens follow the update, and objects destroyed during the update are removed just
    // before drawing.
    EXPECT_EQ(log, (Log{"input", "start", "fixed", "update", "invoke", "routine", "tween",
                        "destroy", "draw"}));
    EXPECT_FLOAT_EQ(steps.lastStep, 0.02f);
}

// ---------------------------------------------------------------------------------------------
// Component life cycle

TEST(SceneLifecycleTest, AwakeAndOnEnableOnAddStartOnceBeforeTheFirstUpdate) {
    Log log;
    Scene scene;
    scene.CreateObject("a").AddComponent<Recorder>(log, "a");
    // Both calls happen inside AddComponent, before any frame has run.
    EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable"}));

    scene.Frame(kFrame);
    scene.Frame(kFrame);
    EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

TEST(SceneLifecycleTest, ComponentAddedDuringUpdateStartsAndUpdatesFromTheNextFrame) {
    Log log;
    Scene scene;
    auto& spawner = scene.CreateObject("spawner").AddComponent<Recorder>(log, "spawner");
    spawner.onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        self.scene().CreateObject("child").AddComponent<Recorder>(log, "child");
    };
    scene.Frame(kFrame);
    // The child wakes inside the spawner's update, but it gets neither Start nor Update in that
    // frame.
    EXPECT_EQ(log, (Log{"spawner.Awake", "spawner.OnEnable", "spawner.Start", "spawner.Update",
                        "child.Awake", "child.OnEnable"}));
    log.clear();
    scene.Frame(kFrame);
    // The start step goes through all waiting components before the update step begins, so the
    // child starts ahead of the older spawner's update.
    EXPECT_EQ(log, (Log{"child.Start", "spawner.Update", "child.Update"}));
}

// The update step passes over objects with nothing to update; one that gets a component later
// in the same step, after it was passed, must not stay passed over.
TEST(SceneLifecycleTest, ComponentAddedDuringUpdateToALaterObjectUpdatesFromTheNextFrame) {
    Log log;
    Scene scene;
    auto& spawner = scene.CreateObject("spawner").AddComponent<Recorder>(log, "spawner");
    GameObject& later = scene.CreateObject("later");
    later.AddComponent<Marker>();
    scene.Frame(kFrame);  // the marker starts and is found to update nothing
    spawner.onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        later.AddComponent<Recorder>(log, "added");
    };
    log.clear();
    scene.Frame(kFrame);
    scene.Frame(kFrame);
    // The first three entries belong to the frame that adds the component and the last three to
    // the next one, where the object must no longer count as having nothing to update.
    EXPECT_EQ(log, (Log{"spawner.Update", "added.Awake", "added.OnEnable", "added.Start",
                        "spawner.Update", "added.Update"}));
}

class StartSpawner : public Component {
  public:
    explicit StartSpawner(Log& log) : log_(&log) {}
    // Creates an object while the scene is working through its pending starts, so the list of
    // starts grows during the step.
    void Start() override { scene().CreateObject("late").AddComponent<Recorder>(*log_, "late"); }

  private:
    Log* log_;
};

TEST(SceneLifecycleTest, ComponentCreatedByStartStartsInTheSameStartStep) {
    Log log;
    Scene scene;
    scene.CreateObject("spawner").AddComponent<StartSpawner>(log);
    // Runs the start step alone. The late component has to start within this one call, without
    // waiting for a frame.
    scene.RunPendingStarts();
    EXPECT_EQ(log, (Log{"late.Awake", "late.OnEnable", "late.Start"}));
}

TEST(SceneLifecycleTest, DisabledOrInactiveComponentStartsOnlyOnceItIsLive) {
    Log log;
    Scene scene;
    auto& disabled = scene.CreateObject("d").AddComponent<Recorder>(log, "d");
    disabled.SetEnabled(false);
    GameObject& hidden = scene.CreateObject("h");
    // Switched off before the component is added, so this one is inactive from its first moment,
    // while the other was live and then disabled.
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>(log, "h");
    // Drops what adding and disabling wrote, so that the next check sees only what the frame does.
    log.clear();

    scene.Frame(kFrame);
    EXPECT_TRUE(log.empty());

    disabled.SetEnabled(true);
    hidden.SetActive(true);
    scene.Frame(kFrame);
    scene.Frame(kFrame);
    // OnEnable follows each switch at once. Start waits for the frame, and both starts come before
    // either update.
    EXPECT_EQ(log, (Log{"d.OnEnable", "h.OnEnable", "d.Start", "h.Start", "d.Update", "h.Update",
                        "d.Update", "h.Update"}));
}

TEST(SceneLifecycleTest, ActivityOfAncestorsDrivesOnEnableOnDisableAndUpdate) {
    Log log;
    Scene scene;
    GameObject& root = scene.CreateObject("root");
    GameObject& child = scene.CreateObject("child", &root);
    GameObject& hiddenChild = scene.CreateObject("hidden", &root);
    auto& childRecorder = child.AddComponent<Recorder>(log, "child");
    hiddenChild.AddComponent<Recorder>(log, "hidden");
    hiddenChild.SetActive(false);
    scene.Frame(kFrame);
    log.clear();

    root.SetActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    scene.Frame(kFrame);
    // Repeats the state the root already has, and so must not send OnDisable a second time.
    root.SetActive(false);  // no change, no calls
    childRecorder.SetEnabled(false);
    childRecorder.SetEnabled(true);  // still inactive through its parent: silent
    // A single entry: the hidden child was off by its own flag already, so closing the root
    // changes nothing for it.
    EXPECT_EQ(log, (Log{"child.OnDisable"}));

    log.clear();
    root.SetActive(true);
    scene.Frame(kFrame);
    childRecorder.SetEnabled(false);
    scene.Frame(kFrame);
    // No second Start appears, because the child started in the first frame. The hidden child
    // stays silent, as its own flag is still off when the root opens again.
    EXPECT_EQ(log, (Log{"child.OnEnable", "child.Update", "child.OnDisable"}));
}

// ---------------------------------------------------------------------------------------------
// Destruction

// Among many objects only a few have anything to run; those that do are found wherever they
// stand, also once removals have moved them down the scene's list and once a component
// arrives on an object that had none.
TEST(SceneLifecycleTest, AFewComponentsAmongManyObjectsStartAndUpdateInCreationOrder) {
    Log log;  // outlives the scene, whose teardown still writes to it
    Scene scene;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 150; ++i) {
        objects.push_back(&scene.CreateObject("object " + std::to_string(i)));
    }
    // The picks include the first and last object and neighbours on both sides of positions 64 and
    // 128, with long empty stretches between them.
    for (const int i : {0, 62, 63, 64, 65, 127, 128, 149}) {
        objects[static_cast<std::size_t>(i)]->AddComponent<Recorder>(log, std::to_string(i));
    }
    scene.Frame(kFrame);
    EXPECT_EQ(
        log,
        (Log{"0.Awake",    "0.OnEnable",   "62.Awake",  "62.OnEnable",  "63.Awake",  "63.OnEnable",
             "64.Awake",   "64.OnEnable",  "65.Awake",  "65.OnEnable",  "127.Awake", "127.OnEnable",
             "128.Awake",  "128.OnEnable", "149.Awake", "149.OnEnable", "0.Start",   "62.Start",
             "63.Start",   "64.Start",     "65.Start",  "127.Start",    "128.Start", "149.Start",
             "0.Update",   "62.Update",    "63.Update", "64.Update",    "65.Update", "127.Update",
             "128.Update", "149.Update"}));

    // Among the removed objects, 62 and 63 carry a recorder. Object 64 moves from position 64 to 1
    // and object 100 to 37, so positions remembered from before would be wrong.
    for (int i = 1; i <= 63; ++i) {  // the removals move every later object down
        scene.Destroy(*objects[static_cast<std::size_t>(i)]);
    }
    scene.Frame(kFrame);
    // Drops the entries of the frame that did the removals, leaving only what follows the new
    // component.
    log.clear();
    objects[100]->AddComponent<Recorder>(log, "100");
    scene.Frame(kFrame);
    // 100 updates between 65 and 127: the object's place in creation order decides, not the time
    // its component was added.
    EXPECT_EQ(log, (Log{"100.Awake", "100.OnEnable", "100.Start", "0.Update", "64.Update",
                        "65.Update", "100.Update", "127.Update", "128.Update", "149.Update"}));
}

TEST(SceneDestroyTest, MarksAtOnceAndRemovesTheTreeChildrenFirstAtTheEndOfTheFrame) {
    Log log;
    Scene scene;
    GameObject& pool = scene.CreateObject("pool");
    GameObject& block = scene.CreateObject("block", &pool);
    GameObject& label = scene.CreateObject("label", &block);
    auto& blockRecorder = block.AddComponent<Recorder>(log, "block");
    label.AddComponent<Recorder>(log, "label");
    scene.Frame(kFrame);
    log.clear();
    // These references turn null when their target is removed, so they can be asked after the
    // frame, when the plain C++ references to block and label no longer name live objects.
    ObjectRef blockRef(block);
    ObjectRef labelRef(label);
    Ref<Component> componentRef(&blockRecorder);

    scene.Destroy(block);
    // The mark spreads to children at once, before any removal.
    EXPECT_TRUE(block.isDestroying());
    EXPECT_TRUE(label.isDestroying());
    EXPECT_EQ(pool.children().size(), 1u);  // still listed until it is removed
    EXPECT_NE(blockRef.Get(), nullptr);
    scene.Destroy(block);  // again: nothing more

    scene.Frame(kFrame);
    // Neither recorder has an Update entry, because marked objects are passed over for the rest of
    // their time. The child finishes both of its calls before the parent gets its first.
    EXPECT_EQ(log,
              (Log{"label.OnDisable", "label.OnDestroy", "block.OnDisable", "block.OnDestroy"}));
    EXPECT_TRUE(pool.children().empty());
    EXPECT_EQ(blockRef.Get(), nullptr);
    EXPECT_EQ(labelRef.Get(), nullptr);
    EXPECT_EQ(componentRef.Get(), nullptr);
    // Only the pool is left.
    EXPECT_EQ(scene.objectCount(), 1u);
}

TEST(SceneDestroyTest, ObjectDestroyedByOneComponentGetsNoFurtherUpdateThatFrame) {
    Log log;
    Scene scene;
    GameObject& ball = scene.CreateObject("ball");
    auto& first = ball.AddComponent<Recorder>(log, "first");
    ball.AddComponent<Recorder>(log, "second");
    scene.Frame(kFrame);
    log.clear();
    // Destroys its own object from the first component's update, while the second component on
    // that object is still waiting for its turn.
    first.onUpdate = [](Recorder& self) { self.scene().Destroy(self.gameObject()); };

    scene.Frame(kFrame);
    // "second.Update" is missing, yet the second component still gets OnDisable and OnDestroy, in
    // the order the components were added.
    EXPECT_EQ(log, (Log{"first.Update", "first.OnDisable", "first.OnDestroy", "second.OnDisable",
                        "second.OnDestroy"}));
}

TEST(SceneDestroyTest, ComponentAloneIsRemovedAtTheEndOfTheFrameAndTheOthersGoOn) {
    Log log;
    Scene scene;
    GameObject& object = scene.CreateObject("object");
    auto& doomed = object.AddComponent<Recorder>(log, "doomed");
    object.AddComponent<Marker>();
    object.AddComponent<Recorder>(log, "kept");
    scene.Frame(kFrame);
    log.clear();
    Ref<Component> doomedRef(&doomed);

    scene.Destroy(doomed);
    EXPECT_TRUE(doomed.isDestroying());
    scene.Frame(kFrame);
    scene.Frame(kFrame);
    // The doomed component gets no update after being marked. "kept" updates in both frames, with
    // the removal between them at the end of the first.
    EXPECT_EQ(log, (Log{"kept.Update", "doomed.OnDisable", "doomed.OnDestroy", "kept.Update"}));
    EXPECT_EQ(doomedRef.Get(), nullptr);
    // The marker and the kept recorder remain; the object itself was never marked.
    EXPECT_EQ(object.components().size(), 2u);
    EXPECT_NE(object.GetComponent<Marker>(), nullptr);
}

struct TimedDestroyCase {
    // Game time is real time multiplied by this. For a delay of 1 s at scale 2, a frame of 0.25 s
    // counts as 0.5 s, so the object goes in the second frame and one frame comes before it.
    float timeScale;
    int framesBefore;  // frames of 0.25 s real time in which it must still exist
};

class SceneTimedDestroyTest : public ::testing::TestWithParam<TimedDestroyCase> {};

TEST_P(SceneTimedDestroyTest, WaitsThatMuchGameTime) {
    const auto [timeScale, framesBefore] = GetParam();
    Scene scene;
    scene.time().SetTimeScale(timeScale);
    ObjectRef effect(scene.CreateObject("effect"));
    scene.Destroy(*effect, 1.0f);

    for (int frame = 0; frame < framesBefore; ++frame) {
        scene.Frame(0.25f);
        ASSERT_NE(effect.Get(), nullptr) << "frame " << frame;
        // Until its time comes the object is not even marked, so it goes on living as usual.
        EXPECT_FALSE(effect->isDestroying());
    }
    scene.Frame(0.25f);
    EXPECT_EQ(effect.Get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scales, SceneTimedDestroyTest,
                         ::testing::Values(TimedDestroyCase{1.0f, 3}, TimedDestroyCase{2.0f, 1},
                                           TimedDestroyCase{0.5f, 7}));

TEST(SceneDestroyTest, TimedDestroysGoEachAtItsOwnTimeWhateverTheOrderTheyWereAskedIn) {
    Scene scene;
    ObjectRef late(scene.CreateObject("late"));
    ObjectRef early(scene.CreateObject("early"));
    ObjectRef middle(scene.CreateObject("middle"));
    ObjectRef gone(scene.CreateObject("gone another way"));
    scene.Destroy(*late, 1.0f);
    scene.Destroy(*gone, 0.5f);
    scene.Destroy(*early, 0.25f);
    scene.Destroy(*middle, 0.75f);
    // Destroyed directly while its timed request is still waiting. That request falls due at 0.5
    // s, after the object is gone, and must then do nothing.
    scene.Destroy(*gone);
    // Columns are late, early and middle; rows are the frames ending at 0.25, 0.5, 0.75 and 1 s.
    // Early goes in the first row, middle in the third and late in the last.
    const std::vector<std::vector<bool>> aliveAfterEachFrame{
        {true, false, true}, {true, false, true}, {true, false, false}, {false, false, false}};
    for (std::size_t frame = 0; frame < aliveAfterEachFrame.size(); ++frame) {
        scene.Frame(0.25f);
        EXPECT_EQ((std::vector<bool>{late.Get() != nullptr, early.Get() != nullptr,
                                     middle.Get() != nullptr}),
                  aliveAfterEachFrame[frame])
            << "after frame " << frame;
    }
    EXPECT_EQ(gone.Get(), nullptr);
}

TEST(SceneDestroyTest, TimedDestroyStandsStillWhilePaused) {
    Scene scene;
    scene.time().SetTimeScale(0.0f);
    ObjectRef effect(scene.CreateObject("effect"));
    scene.Destroy(*effect, 0.5f);
    // 25 s of real time pass, far more than the delay, but at scale 0 none of it is game time.
    for (int frame = 0; frame < 100; ++frame) {
        scene.Frame(0.25f);
    }
    EXPECT_NE(effect.Get(), nullptr);
    scene.time().SetTimeScale(1.0f);
    // The full 0.5 s is still owed after the pause, and this one frame delivers it.
    scene.Frame(0.5f);
    EXPECT_EQ(effect.Get(), nullptr);
}

TEST(SceneDestroyTest, WhatOnDestroyDestroysOrHangsUnderTheDyingGoesInTheSameStep) {
    Log log;
    Scene scene;
    GameObject& chest = scene.CreateObject("chest");
    GameObject& lid = scene.CreateObject("lid");
    auto& chestRecorder = chest.AddComponent<Recorder>(log, "chest");
    lid.AddComponent<Recorder>(log, "lid");
    ObjectRef lidRef(lid);
    ObjectRef orphan;
    // Runs in the middle of the removal step. It marks another object and adds a new child below
    // the one being removed, so the step has to look again for work that appeared while it ran.
    chestRecorder.onDestroy = [&](Recorder& self) {
        self.scene().Destroy(lid);
        orphan = &self.scene().CreateObject("orphan", &self.gameObject());
    };
    scene.Destroy(chest);
    scene.Frame(kFrame);

    EXPECT_EQ(lidRef.Get(), nullptr);
    EXPECT_EQ(orphan.Get(), nullptr);
    // Nothing is left over for a second frame.
    EXPECT_EQ(scene.objectCount(), 0u);
}

// Every frame each spawner makes two objects and destroys the oldest of its own, while those
// objects also destroy themselves now and then: the lists grow and shrink under the loops.
class Churner : public Component {
  public:
    void Update() override {
        // Stays true once set, so a single update ahead of Start is still visible when the test
        // looks later.
        updatedBeforeStart = updatedBeforeStart || starts == 0;
        ++updates;
        // Compared for equality, so the object asks for its own destruction exactly once, in its
        // third update.
        if (++age == 3) {
            scene().Destroy(gameObject());
        }
    }
    void Start() override { ++starts; }
    int age = 0;
    int starts = 0;
    int updates = 0;
    bool updatedBeforeStart = false;
};

class Spawner : public Component {
  public:
    void Update() override {
        for (int i = 0; i < 2; ++i) {
            // Held through Ref because a churner can end its own life; the entry then reads as
            // null instead of pointing at a removed component.
            spawned.emplace_back(scene().CreateObject("spawn").AddComponent<Churner>());
        }
        // The oldest entry may already be null, as its churner can have reached its third update
        // before the spawner gets to it.
        if (spawned.size() > 5 && spawned.front()) {
            scene().Destroy(spawned.front()->gameObject());
        }
        // The entry is dropped whether or not its object was still alive, so a dead one cannot
        // block the front of the list.
        if (spawned.size() > 5) {
            spawned.erase(spawned.begin());
        }
    }
    std::vector<Ref<Churner>> spawned;
};

TEST(SceneDestroyTest, ObjectsCreatedAndDestroyedFromUpdateKeepTheSceneConsistent) {
    Scene scene;
    auto& spawner = scene.CreateObject("spawner").AddComponent<Spawner>();
    std::size_t peak = 0;
    for (int frame = 0; frame < 200; ++frame) {
        scene.Frame(kFrame);
        peak = std::max(peak, scene.objectCount());
        for (const auto& churner : spawner.spawned) {
            // Entries whose churner has been removed read as null and are skipped.
            if (churner) {
                EXPECT_LE(churner->starts, 1);
                EXPECT_FALSE(churner->updatedBeforeStart);
                EXPECT_LE(churner->updates, 3);
            }
        }
    }
    // Each spawn lives three updates, so at most six are around at a frame's end.
    EXPECT_LE(peak, 7u);
    // The spawner itself and at least the four objects made in the last two frames, which have had
    // no time for three updates.
    EXPECT_GE(scene.objectCount(), 5u);
}

TEST(SceneDestroyTest, ThrowingOnDestroyLeavesTheFrameAndTheRestIsRemovedNextFrame) {
    Log log;
    Scene scene;
    auto& broken = scene.CreateObject("broken").AddComponent<Recorder>(log, "broken");
    GameObject& other = scene.CreateObject("other");
    other.AddComponent<Recorder>(log, "other");
    auto& alone = scene.CreateObject("holder").AddComponent<Recorder>(log, "alone");
    broken.onDestroy = [](Recorder&) { throw std::runtime_error("broken OnDestroy"); };
    // Two failures are prepared, one for a component removed alone and one for a whole object,
    // since they leave the frame at different points.
    alone.onDestroy = [](Recorder&) { throw std::runtime_error("broken OnDestroy"); };
    ObjectRef otherRef(other);
    Ref<Component> aloneRef(&alone);
    scene.Destroy(broken.gameObject());
    scene.Destroy(other);
    scene.Destroy(alone);

    // The lone component comes first although it was marked last. Its exception leaves the frame
    // before the objects are removed, so they stay waiting.
    EXPECT_THROW(scene.Frame(kFrame), std::runtime_error);  // the component alone
    EXPECT_THROW(scene.Frame(kFrame), std::runtime_error);  // then the broken object
    scene.Frame(kFrame);
    EXPECT_EQ(otherRef.Get(), nullptr);
    EXPECT_EQ(aloneRef.Get(), nullptr);
    // Only the holder remains, as just its component was destroyed.
    EXPECT_EQ(scene.objectCount(), 1u);
    // The call that threw is not made again when the next frame takes up the removal.
    EXPECT_EQ(std::count(log.begin(), log.end(), "broken.OnDestroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "other.OnDestroy"), 1);
}

TEST(SceneDestroyTest, TeardownCallsOnDestroyChildrenFirst) {
    Log log;
    {
        Scene scene;
        GameObject& root = scene.CreateObject("root");
        root.AddComponent<Recorder>(log, "root");
        scene.CreateObject("child", &root).AddComponent<Recorder>(log, "child");
        // Leaves only what the scene's destructor causes.
        log.clear();
    }
    // No frame ever ran, so nothing was started, and still each component gets OnDisable and
    // OnDestroy.
    EXPECT_EQ(log, (Log{"child.OnDisable", "child.OnDestroy", "root.OnDisable", "root.OnDestroy"}));
}

// ---------------------------------------------------------------------------------------------
// Finding

TEST(SceneFindTest, FindersSkipInactiveAndDestroyingObjects) {
    Scene scene;
    GameObject& pool = scene.CreateObject("GameObjectPool");
    GameObject& live = scene.CreateObject("Block", &pool);
    GameObject& hiddenSelf = scene.CreateObject("Block", &pool);
    GameObject& closedPanel = scene.CreateObject("panel");
    GameObject& underClosed = scene.CreateObject("Block", &closedPanel);
    GameObject& dying = scene.CreateObject("Block", &pool);
    GameObject& later = scene.CreateObject("Block", &pool);
    // All five share tag, component and name, so only their state can tell them apart: one is off
    // itself, one is under a closed parent and one is about to be destroyed.
    for (GameObject* block : {&live, &hiddenSelf, &underClosed, &dying, &later}) {
        block->SetTag("Obstacle");
        block->AddComponent<Marker>();
    }
    hiddenSelf.SetActive(false);
    closedPanel.SetActive(false);
    scene.Destroy(dying);

    EXPECT_EQ(scene.FindGameObjectsWithTag("Obstacle"), (std::vector<GameObject*>{&live, &later}));
    EXPECT_EQ(scene.Find("Block"), &live);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), &*live.GetComponent<Marker>());
    EXPECT_EQ(scene.Find("GameObjectPool"), &pool);

    scene.Destroy(live);
    // No frame has run since the Destroy: the mark alone hides an object from the finders.
    EXPECT_EQ(scene.Find("Block"), &later);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), later.GetComponent<Marker>());
    scene.Destroy(later);
    EXPECT_EQ(scene.Find("Block"), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), nullptr);
    EXPECT_TRUE(scene.FindGameObjectsWithTag("Obstacle").empty());
    // The first child, "live", is still listed but marked, so it is passed over, while the
    // inactive one is not.
    EXPECT_EQ(pool.FindChild("Block"), &hiddenSelf);  // a child is found even when inactive
}

// Answers by type are kept until the objects change: each change below must show in the next
// answer. The scene, in creation order: "plain" (no Marker), "closed" (off) with "hidden"
// under it, then "panel" with "first" and "second".
struct KeptAnswerCase {
    const char* change;
    // Runs after a first lookup, so there is already a kept answer for the change to make wrong.
    std::function<void(Scene&)> apply;
    const char* found;  // the object whose Marker is found next; null for none
};

// GoogleTest finds this overload by argument type and prints the change's name instead of the raw
// bytes of the struct.
void PrintTo(const KeptAnswerCase& c, std::ostream* out) {
    *out << c.change;
}

class SceneKeptAnswerTest : public ::testing::TestWithParam<KeptAnswerCase> {};

// Looks through the roots and their direct children only, which is as deep as these scenes go.
// Unlike Scene::Find it also returns inactive objects, and a wrong name throws instead of giving
// null.
GameObject& Named(Scene& scene, std::string_view name) {
    for (GameObject* root : scene.RootObjects()) {
        if (root->name() == name) {
            return *root;
        }
        for (GameObject* child : root->children()) {
            if (child->name() == name) {
                return *child;
            }
        }
    }
    throw std::logic_error("no object named " + std::string(name));
}

TEST_P(SceneKeptAnswerTest, ALookupByTypeSeesTheChange) {
    Scene scene;
    scene.CreateObject("plain");
    GameObject& closed = scene.CreateObject("closed");
    scene.CreateObject("hidden", &closed).AddComponent<Marker>();
    closed.SetActive(false);
    GameObject& panel = scene.CreateObject("panel");
    scene.CreateObject("first", &panel).AddComponent<Marker>();
    scene.CreateObject("second", &panel).AddComponent<Marker>();
    // Needed as more than a check: it makes the scene keep an answer that the change must then
    // replace.
    ASSERT_EQ(scene.FindObjectOfType<Marker>(), Named(scene, "first").GetComponent<Marker>());

    GetParam().apply(scene);
    const Marker* expected = GetParam().found != nullptr
                                 ? Named(scene, GetParam().found).GetComponent<Marker>()
                                 : nullptr;
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), expected);
    // Removing a marked object alters the object list once more, and the answer must come out the
    // same as before it.
    scene.Frame(kFrame);  // the destroyed ones are removed now
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryChange, SceneKeptAnswerTest,
    ::testing::Values(
        KeptAnswerCase{"found one switched off",
                       [](Scene& s) { Named(s, "first").SetActive(false); }, "second"},
        KeptAnswerCase{"its parent switched off",
                       [](Scene& s) { Named(s, "panel").SetActive(false); }, nullptr},
        KeptAnswerCase{"an earlier parent switched on",
                       [](Scene& s) { Named(s, "closed").SetActive(true); }, "hidden"},
        KeptAnswerCase{"an earlier one moved out of its closed parent",
                       [](Scene& s) { Named(s, "hidden").SetParent(nullptr); }, "hidden"},
        KeptAnswerCase{"found one moved under a closed parent",
                       [](Scene& s) { Named(s, "first").SetParent(&Named(s, "closed")); },
                       "second"},
        KeptAnswerCase{"found one destroyed", [](Scene& s) { s.Destroy(Named(s, "first")); },
                       "second"},
        KeptAnswerCase{"its component alone destroyed",
                       [](Scene& s) { s.Destroy(*Named(s, "first").GetComponent<Marker>()); },
                       "second"},
        KeptAnswerCase{"one added to an earlier object",
                       [](Scene& s) { Named(s, "plain").AddComponent<Marker>(); }, "plain"}),
    [](const ::testing::TestParamInfo<KeptAnswerCase>& info) {
        std::string name = info.param.change;
        // Test names may not contain spaces.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(SceneFindTest, ALookupThatFoundNothingSeesANewObject) {
    Scene scene;
    scene.CreateObject("plain");
    // "Nothing found" may be kept as an answer too, and the object added next has to end it.
    ASSERT_EQ(scene.FindObjectOfType<Marker>(), nullptr);
    Marker& added = scene.CreateObject("later").AddComponent<Marker>();
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), &added);
}

// A component whose Component part does not lie at its start, and a lookup of a base that is
// no component at all: every kept answer still points at the right part of the object.
class Listener {
  public:
    virtual ~Listener() = default;
    virtual int Heard() const { return 0; }
    // Read through the Listener part of the object; a pointer to the wrong part would not find
    // this 7.
    int heardSoFar = 7;
};

class ListeningMarker : public Listener, public Marker {
  public:
    // Returns 8, while the base version returns 0, so the result shows that the call reached this
    // class with its data in the right place.
    int Heard() const override { return heardSoFar + 1; }
};

TEST(SceneFindTest, LookupsByTypeFindTheRightPartOfAComponentWithSeveralBases) {
    Scene scene;
    GameObject& object = scene.CreateObject("listener");
    // Stands first on the object, so a lookup for ListeningMarker has to pass over a component of
    // a matching base type.
    object.AddComponent<Marker>();
    ListeningMarker& both = object.AddComponent<ListeningMarker>();
    for (int pass = 0; pass < 2; ++pass) {  // the first asks, the second reads the kept answer
        EXPECT_EQ(object.GetComponent<ListeningMarker>(), &both);
        Listener* listener = object.GetComponent<Listener>();
        // The cast moves the pointer to the Listener part, which is the address the lookup has to
        // return.
        ASSERT_EQ(listener, static_cast<Listener*>(&both));
        EXPECT_EQ(listener->Heard(), 8);
        EXPECT_EQ(scene.FindObjectOfType<ListeningMarker>(), &both);
    }
}

// Many kinds of component, more than the type lookups keep answers for at once, so that their
// kept answers clash: a Marker's kinds and kinds that are no Marker at all.
template <int N>
class MarkerKind : public Marker {};
// Each value of N makes a separate type, so 100 values give 100 kinds here and 100 more from
// MarkerKind.
template <int N>
class OtherKind : public Component {};

// Unfolds once per N, in order. Every step creates one object with a marker kind and one with
// another kind, so both vectors hold the object for N at index N.
template <int... N>
void AddEveryKind(Scene& scene, std::vector<GameObject*>& markers, std::vector<GameObject*>& others,
                  std::integer_sequence<int, N...>) {
    ((markers.push_back(&scene.CreateObject("marker")),
      markers.back()->AddComponent<MarkerKind<N>>(), others.push_back(&scene.CreateObject("other")),
      others.back()->AddComponent<OtherKind<N>>()),
     ...);
}

TEST(SceneFindTest, LookupsByTypeKeepGivingTheRightAnswerForEveryKind) {
    Scene scene;
    std::vector<GameObject*> markers;
    std::vector<GameObject*> others;
    AddEveryKind(scene, markers, others, std::make_integer_sequence<int, 100>{});
    // The first pass asks for the answers; the later ones meet whatever is still kept after 200
    // objects of different kinds have been asked about.
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < markers.size(); ++i) {
            // Each object carries a single component, so the front one is the only right answer.
            EXPECT_EQ(markers[i]->GetComponent<Marker>(), markers[i]->components().front().get());
            EXPECT_EQ(others[i]->GetComponent<Marker>(), nullptr);
        }
    }
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), markers.front()->GetComponent<Marker>());
    // Kind 99 was created last, so the search has to go past 99 other marker kinds that do not
    // match.
    EXPECT_EQ(scene.FindObjectOfType<MarkerKind<99>>(), markers.back()->GetComponent<Marker>());
    EXPECT_EQ(scene.FindObjectOfType<OtherKind<99>>(), others.back()->components().front().get());
}

// ---------------------------------------------------------------------------------------------
// Transform

struct Placement {
    Vector3 position;
    // Degrees, counted on top of the grandparent's 30.
    float rotationZ;
    Vector3 scale;
};

class SceneTransformTest : public ::testing::TestWithParam<Placement> {};

TEST_P(SceneTransformTest, WorldAndLocalRoundTripUnderATransformedParent) {
    const Placement parentPlacement = GetParam();
    Scene scene;
    GameObject& grand = scene.CreateObject("grand");
    // The grandparent adds its own offset and turn, so the conversions have to go through two
    // levels and not just the direct parent.
    grand.SetLocalPosition({1, -2, 0});
    grand.SetLocalEulerAngles({0, 0, 30});
    GameObject& parent = scene.CreateObject("parent", &grand);
    parent.SetLocalPosition(parentPlacement.position);
    parent.SetLocalEulerAngles({0, 0, parentPlacement.rotationZ});
    parent.SetLocalScale(parentPlacement.scale);
    GameObject& child = scene.CreateObject("child", &parent);

    const Vector3 target{3.5f, -7.25f, 0.0f};
    // Taken before the child moves, to be compared after it has left the parent and come back.
    const Vector3 worldScale = child.lossyScale();
    child.SetPosition(target);
    ExpectNear(child.position(), target);
    ExpectNear(parent.TransformPoint(child.localPosition()), target);
    ExpectNear(parent.InverseTransformPoint(target), child.localPosition());

    child.SetEulerAngles({0, 0, 200});
    EXPECT_NEAR(child.eulerAngles().z, 200.0f, 1e-3f);
    // The local angle is what the ancestors leave over: 200 - 30 - 90 = 80 for the second
    // placement and 200 - 30 + 140 = 310 for the last. All four results lie between 0 and 360, so
    // no wrapping is needed.
    EXPECT_NEAR(child.localEulerAngles().z, 200.0f - 30.0f - parentPlacement.rotationZ, 1e-3f);

    // Moving to the root and back keeps the world placement.
    child.SetParent(nullptr);
    ExpectNear(child.position(), target);
    EXPECT_NEAR(child.eulerAngles().z, 200.0f, 1e-3f);
    child.SetParent(&parent);
    ExpectNear(child.position(), target);
    EXPECT_NEAR(child.eulerAngles().z, 200.0f, 1e-3f);
    ExpectNear(child.lossyScale(), worldScale);
}

INSTANTIATE_TEST_SUITE_P(Parents, SceneTransformTest,
                         ::testing::Values(Placement{{0, 0, 0}, 0.0f, {1, 1, 1}},
                                           Placement{{4, 5, 0}, 90.0f, {1, 1, 1}},
                                           Placement{{-3, 2, 0}, 37.5f, {2, 0.5f, 1}},
                                           Placement{{0, 10, 0}, -140.0f, {0.25f, 0.25f, 1}}));

TEST(SceneTransformTest, ParentRotationTurnsLocalPointsAboutZAndAnglesReadInZeroTo360) {
    Scene scene;
    GameObject& pivot = scene.CreateObject("pivot");
    pivot.SetPosition({0, 8, 0});
    pivot.SetEulerAngles({0, 0, 90});
    GameObject& muzzle = scene.CreateObject("muzzle", &pivot);
    muzzle.SetLocalPosition({0, -1, 0});
    muzzle.SetLocalScale({2, 2, 2});

    // Turning (0, -1) by 90 degrees gives (1, 0), and the pivot's position adds (0, 8).
    EXPECT_EQ(muzzle.position(), (Vector3{1, 8, 0}));  // quarter turns are exact
    // A direction is turned but not shifted, so the pivot's height does not appear.
    EXPECT_EQ(pivot.TransformDirection({0, -1, 0}), (Vector3{1, 0, 0}));
    // The muzzle's scale makes the point (0, -2) and its own position makes it (0, -3). The
    // quarter turn gives (3, 0), and the pivot lifts it to (3, 8).
    ExpectNear(muzzle.TransformPoint({0, -1, 0}), {3, 8, 0});
    ExpectNear(muzzle.lossyScale(), {2, 2, 2});

    pivot.SetEulerAngles({0, 0, -90});
    EXPECT_FLOAT_EQ(pivot.eulerAngles().z, 270.0f);
    EXPECT_FLOAT_EQ(pivot.localEulerAngles().z, -90.0f);  // local reads as set
    pivot.SetLocalEulerAngles({90, 180, 720});
    // World angles are brought into one turn, so 720 reads as 0, while 90 and 180 stay as they
    // are.
    EXPECT_EQ(pivot.eulerAngles(), (Vector3{90, 180, 0}));
}

// Angles inside one turn skip the remainder; those at and beyond its edges must still read as
// the remainder, and a whole turn must still turn points exactly.
TEST(SceneTransformTest, AnglesAtTheEdgesOfATurnReadAndTurnAsTheirRemainder) {
    struct Case {
        float set;
        float reads;
        Vector3 muzzleAt;  // the pivot's local point (0, -1) in the world
    };
    // For example 450 is one turn and 90 degrees, so it reads as 90 and turns (0, -1) into (1, 0).
    // Negative zero and both whole turns must read as 0.
    for (const Case& c : {Case{0.0f, 0.0f, {0, -1, 0}}, Case{-0.0f, 0.0f, {0, -1, 0}},
                          Case{360.0f, 0.0f, {0, -1, 0}}, Case{-360.0f, 0.0f, {0, -1, 0}},
                          Case{450.0f, 90.0f, {1, 0, 0}}, Case{-180.0f, 180.0f, {0, 1, 0}}}) {
        // Adds the angle that was set to the failure message, since all cases share the same
        // checks.
        SCOPED_TRACE(c.set);
        Scene scene;
        GameObject& pivot = scene.CreateObject("pivot");
        pivot.SetLocalEulerAngles({c.set, c.set, c.set});
        GameObject& muzzle = scene.CreateObject("muzzle", &pivot);
        muzzle.SetLocalPosition({0, -1, 0});
        EXPECT_EQ(pivot.eulerAngles(), (Vector3{c.reads, c.reads, c.reads}));
        EXPECT_EQ(muzzle.position(), c.muzzleAt);
    }
    Scene scene;
    GameObject& pivot = scene.CreateObject("pivot");
    // The largest float below 360. It must come back unchanged, neither rounded up to a full turn
    // nor dropped to 0.
    const float justUnderATurn = std::nextafter(360.0f, 0.0f);
    pivot.SetLocalEulerAngles({0, 0, justUnderATurn});
    EXPECT_EQ(pivot.eulerAngles().z, justUnderATurn);
}

TEST(SceneTransformTest, SetParentWithoutKeepingWorldKeepsTheLocalValues) {
    Scene scene;
    GameObject& parent = scene.CreateObject("parent");
    parent.SetPosition({10, 0, 0});
    GameObject& child = scene.CreateObject("child");
    child.SetLocalPosition({1, 2, 0});
    // With false the local values stay and the child jumps in the world, from (1, 2) to (11, 2).
    // Keeping its world place would have made the local position (-9, 2).
    child.SetParent(&parent, false);
    EXPECT_EQ(child.localPosition(), (Vector3{1, 2, 0}));
    EXPECT_EQ(child.position(), (Vector3{11, 2, 0}));
}

TEST(SceneTransformTest, HierarchyThatWouldLoopIsRefused) {
    Scene scene;
    GameObject& root = scene.CreateObject("root");
    GameObject& child = scene.CreateObject("child", &root);
    // Making an object the child of its own descendant would cut the pair off from the roots and
    // leave a loop.
    EXPECT_THROW(root.SetParent(&child), std::logic_error);
    EXPECT_THROW(root.SetParent(&root), std::logic_error);
    // The refusal comes before anything is altered: the root still has no parent and its child
    // list is the same.
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(root.children(), (std::vector<GameObject*>{&child}));
}

TEST(SceneTransformTest, ChildrenKeepTheirOrderAndLeaveTheOldParent) {
    Scene scene;
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b");
    GameObject& first = scene.CreateObject("first", &a);
    GameObject& second = scene.CreateObject("second", &a);
    GameObject& third = scene.CreateObject("third", &a);
    second.SetParent(&b);
    // The gap left by "second" closes without reordering the other two.
    EXPECT_EQ(a.children(), (std::vector<GameObject*>{&first, &third}));
    EXPECT_EQ(b.children(), (std::vector<GameObject*>{&second}));
    EXPECT_EQ(scene.RootObjects(), (std::vector<GameObject*>{&a, &b}));
}

// ---------------------------------------------------------------------------------------------
// Templates

GameObject& BuildCoin(Scene& scene) {
    GameObject& coin = scene.CreateObject("coin");
    coin.SetTag("Token");
    coin.SetLocalEulerAngles({0, 0, 15});
    coin.SetLocalScale({0.5f, 0.5f, 0.5f});
    scene.CreateObject("shine", &coin).SetLocalPosition({0, 2, 0});
    return coin;
}

TEST(SceneInstantiateTest, PlacesTheTreeAtTheWorldPositionAndRotationUnderTheParent) {
    Scene scene;
    GameObject& pool = scene.CreateObject("GameObjectPool");
    pool.SetPosition({10, 0, 0});
    pool.SetEulerAngles({0, 0, 90});

    // Position and rotation are meant in the world, although the pool itself is moved and turned;
    // read as local values they would place the coin elsewhere.
    GameObject& coin = scene.Instantiate(BuildCoin, {3, 4, 0}, {0, 0, 45}, &pool);
    EXPECT_EQ(coin.parent(), &pool);
    EXPECT_EQ(pool.children(), (std::vector<GameObject*>{&coin}));
    ExpectNear(coin.position(), {3, 4, 0});
    EXPECT_NEAR(coin.eulerAngles().z, 45.0f, 1e-4f);
    EXPECT_EQ(coin.localScale(), (Vector3{0.5f, 0.5f, 0.5f}));
    GameObject* shine = coin.FindChild("shine");
    ASSERT_NE(shine, nullptr);
    ExpectNear(shine->position(), coin.TransformPoint({0, 2, 0}));
    // The shine's offset of 2 is halved by the coin's scale, and turning (0, 1) by 45 degrees
    // gives (-0.70711, 0.70711), added to the coin's place at (3, 4).
    ExpectNear(shine->position(), {3 - 0.70711f, 4 + 0.70711f, 0});
}

TEST(SceneInstantiateTest, WithoutARotationKeepsTheTemplatesOwn) {
    Scene scene;
    GameObject& pool = scene.CreateObject("GameObjectPool");
    pool.SetEulerAngles({0, 0, 90});
    GameObject& coin = scene.InstantiateWithOwnRotation(BuildCoin, {0, -6, 0}, &pool);
    // The template's 15 degrees count as a world angle. Taken as local under the turned pool they
    // would read as 105.
    EXPECT_NEAR(coin.eulerAngles().z, 15.0f, 1e-4f);
    ExpectNear(coin.position(), {0, -6, 0});

    GameObject& root = scene.Instantiate(BuildCoin, {1, 1, 0});
    EXPECT_EQ(root.parent(), nullptr);
    // Leaving the rotation out of Instantiate means zero, which replaces the template's 15
    // degrees; keeping them takes InstantiateWithOwnRotation.
    EXPECT_EQ(root.eulerAngles(), (Vector3{}));
}

TEST(SceneInstantiateTest, EmptyTemplateIsRefusedWithAMessage) {
    Scene scene;
    try {
        scene.Instantiate(platform::Template{}, {});
        // Reached only if the empty template was accepted without an exception.
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("template"), std::string::npos);
    }
}

TEST(SceneInstantiateTest, UnderAParentBeingDestroyedTheCopyGoesWithIt) {
    Scene scene;
    GameObject& pool = scene.CreateObject("GameObjectPool");
    scene.Destroy(pool);
    // The pool is marked but not yet removed, so it can still take children.
    ObjectRef coin(scene.Instantiate(BuildCoin, {}, {}, &pool));
    // The copy takes over its parent's mark at once. Otherwise it would be left behind under a
    // pool that this frame removes.
    EXPECT_TRUE(coin->isDestroying());
    scene.Frame(kFrame);
    EXPECT_EQ(coin.Get(), nullptr);
    EXPECT_EQ(scene.objectCount(), 0u);
}

}  // namespace
