/*
 * Checks that a component's delayed calls and routines run in the right frame and order, and end
 * when cancelled, destroyed or deactivated. Small components write a text with the current frame
 * number into a log shared with the fixture. The tests drive the scene by hand, one Frame call at
 * a time, and then compare the whole log, so it shows what ran, when, and that nothing else did.
 * Frame number 0 means that no frame has run yet.
 */
#include "platform/Component.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Scene.h"

namespace platform_test {
// A named type of the game's kind, so messages can be checked for the demangled name.
class RoundCycle;
}  // namespace platform_test

namespace {

using platform::Component;
using platform::GameObject;
using platform::NextFrame;
using platform::ObjectRef;
using platform::Routine;
using platform::RoutineId;
using platform::Scene;
using platform::WaitForSeconds;

using Log = std::vector<std::string>;

// Two methods callable by name that write themselves into the log, and a hook for the tests.
class Caller : public Component {
  public:
    // Keeps the address of the log, so the log has to outlive the component. The strings are the
    // names that Invoke, CancelInvoke, IsInvoking and CallByName look up; they throw for a name
    // that is not registered.
    explicit Caller(Log& log) : log_(&log) {
        RegisterInvokable("NextRound", &Caller::NextRound);
        RegisterInvokable("Shoot", &Caller::Shoot);
    }
    void NextRound() {
        log_->push_back("NextRound@" + std::to_string(time().frameCount()));
        if (onNextRound) {
            onNextRound(*this);
        }
    }
    void Shoot() { log_->push_back("Shoot@" + std::to_string(time().frameCount())); }
    void Update() override {
        if (onUpdate) {
            onUpdate(*this);
        }
    }

    std::function<void(Caller&)> onNextRound;
    std::function<void(Caller&)> onUpdate;

  private:
    Log* log_;
};

// Sets a flag when destroyed: lives in a routine's frame to show when the frame goes.
struct FrameGuard {
    // Must point to a bool that outlives the routine's frame. The fixture's scene is destroyed
    // after the test body's locals, so a routine that reports to a local flag has to end inside
    // the test.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

class ComponentTest : public ::testing::Test {
  protected:
    Caller& AddCaller(GameObject* parent = nullptr) {
        return scene.CreateObject("caller", parent).AddComponent<Caller>(log);
    }
    void Frames(int count, float delta) {
        for (int i = 0; i < count; ++i) {
            scene.Frame(delta);
        }
    }

    // Declared before the scene so that it is destroyed after it: the components in the scene
    // point to this log.
    Log log;
    Scene scene;
};

// ---------------------------------------------------------------------------------------------
// Delayed calls

struct DelayCase {
    float timeScale;
    float delay;
    int expectedFrame;  // frames of 0.25 s real time
};

class InvokeDelayTest : public ComponentTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(InvokeDelayTest, RunsInTheFirstFrameAtWhichThatMuchGameTimeHasPassed) {
    const auto [timeScale, delay, expectedFrame] = GetParam();
    scene.time().SetTimeScale(timeScale);
    AddCaller().Invoke("NextRound", delay);
    Frames(12, 0.25f);
    EXPECT_EQ(log, (Log{"NextRound@" + std::to_string(expectedFrame)}));
}

// At scale 1.4 the game time is 0.35, 0.70 and 1.05 after frames 1 to 3, so a delay of 1 is due in
// frame 3. At 0.5 each frame adds 0.125 and frame 8 reaches exactly 1.0, which counts as due. A
// negative delay acts like zero and runs in the first frame.
INSTANTIATE_TEST_SUITE_P(Delays, InvokeDelayTest,
                         ::testing::Values(DelayCase{1.0f, 1.0f, 4}, DelayCase{1.4f, 1.0f, 3},
                                           DelayCase{2.0f, 1.0f, 2}, DelayCase{1.0f, 0.0f, 1},
                                           DelayCase{1.0f, -3.0f, 1}, DelayCase{0.5f, 1.0f, 8}));

TEST_F(ComponentTest, DelayedCallStandsStillAtTimeScaleZero) {
    scene.time().SetTimeScale(0.0f);
    Caller& caller = AddCaller();
    caller.Invoke("NextRound", 1.0f);
    // Fifty seconds of real time pass without any game time, so the call stays pending. Frame 201
    // then adds the whole second at once.
    Frames(200, 0.25f);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(caller.IsInvoking("NextRound"));
    scene.time().SetTimeScale(1.0f);
    scene.Frame(1.0f);
    EXPECT_EQ(log, (Log{"NextRound@201"}));
}

TEST_F(ComponentTest, DueCallsRunInOrderOfDueTimeThenOfScheduling) {
    Caller& caller = AddCaller();
    caller.Invoke("NextRound", 0.5f);
    caller.Invoke("Shoot", 0.5f);
    caller.Invoke("Shoot", 0.25f);
    caller.Invoke("NextRound", 0.75f);
    // One long frame makes all four calls due together. By due time they are Shoot at 0.25,
    // NextRound and Shoot at 0.5 in the order they were scheduled, and NextRound at 0.75.
    scene.Frame(1.0f);
    EXPECT_EQ(log, (Log{"Shoot@1", "NextRound@1", "Shoot@1", "NextRound@1"}));
    EXPECT_FALSE(caller.IsInvoking());
}

TEST_F(ComponentTest, ZeroDelayRunsInThisFrameFromUpdateButInTheNextFromADelayedCall) {
    Caller& caller = AddCaller();
    // Update runs before the due calls of its frame, so a zero-delay call made here still runs in
    // frame 1. One made from a due call waits for frame 2; otherwise a method that reschedules
    // itself with no delay would loop inside one frame.
    caller.onUpdate = [](Caller& self) {
        self.onUpdate = nullptr;
        self.Invoke("NextRound", 0.0f);
    };
    caller.onNextRound = [](Caller& self) {
        self.onNextRound = nullptr;
        self.Invoke("Shoot", 0.0f);
    };
    Frames(3, 0.02f);
    EXPECT_EQ(log, (Log{"NextRound@1", "Shoot@2"}));
}

TEST_F(ComponentTest, CancelInvokeByNameOrAllAndIsInvoking) {
    Caller& caller = AddCaller();
    Caller& other = AddCaller();
    caller.Invoke("NextRound", 0.5f);
    caller.Invoke("Shoot", 0.5f);
    other.Invoke("NextRound", 0.5f);
    EXPECT_TRUE(caller.IsInvoking("NextRound"));
    EXPECT_TRUE(caller.IsInvoking("Shoot"));

    caller.CancelInvoke("NextRound");
    EXPECT_FALSE(caller.IsInvoking("NextRound"));
    EXPECT_TRUE(caller.IsInvoking("Shoot"));
    scene.Frame(1.0f);
    EXPECT_EQ(log, (Log{"Shoot@1", "NextRound@1"}));  // the other's call is untouched

    log.clear();
    caller.Invoke("NextRound", 0.5f);
    caller.Invoke("Shoot", 0.5f);
    caller.CancelInvoke();
    EXPECT_FALSE(caller.IsInvoking());
    scene.Frame(1.0f);
    EXPECT_TRUE(log.empty());
}

TEST_F(ComponentTest, CallCancelledByAnEarlierCallOfTheSameFrameDoesNotRun) {
    Caller& caller = AddCaller();
    // Both calls are due in the same frame, NextRound first. Its hook cancels Shoot before Shoot's
    // turn, so a due call has to be checked again just before it runs.
    caller.onNextRound = [](Caller& self) { self.CancelInvoke("Shoot"); };
    caller.Invoke("NextRound", 0.25f);
    caller.Invoke("Shoot", 0.5f);
    scene.Frame(1.0f);
    EXPECT_EQ(log, (Log{"NextRound@1"}));
}

TEST_F(ComponentTest, CallsRunWhileDisabledOrInactiveButNeverOnceDestroyed) {
    Caller& disabled = AddCaller();
    GameObject& hiddenPanel = scene.CreateObject("panel");
    // Only the parent is made inactive below, so this covers an object hidden through its parent.
    Caller& hidden = AddCaller(&hiddenPanel);
    Caller& doomed = AddCaller();
    disabled.SetEnabled(false);
    hiddenPanel.SetActive(false);
    disabled.Invoke("NextRound", 0.5f);
    hidden.Invoke("Shoot", 0.5f);
    doomed.Invoke("NextRound", 0.5f);

    // Takes effect on the pending calls at once, before any frame. The lines below still use
    // doomed, which relies on the component outlasting the Destroy call itself.
    scene.Destroy(doomed.gameObject());
    EXPECT_FALSE(doomed.IsInvoking());
    doomed.Invoke("NextRound", 0.0f);  // ignored from now on
    EXPECT_FALSE(doomed.IsInvoking());
    scene.Frame(1.0f);
    EXPECT_EQ(log, (Log{"NextRound@1", "Shoot@1"}));
}

TEST_F(ComponentTest, DestroyingTheComponentAloneCancelsItsCalls) {
    Caller& caller = AddCaller();
    caller.Invoke("NextRound", 0.5f);
    // Destroys the component but leaves its object; the pending call must go all the same.
    scene.Destroy(caller);
    Frames(4, 0.25f);
    EXPECT_TRUE(log.empty());
}

TEST_F(ComponentTest, CallByNameRunsARegisteredMethodAtOnce) {
    Caller& caller = AddCaller();
    EXPECT_TRUE(caller.CanInvoke("Shoot"));
    EXPECT_FALSE(caller.CanInvoke("Shot"));
    caller.CallByName("Shoot");
    EXPECT_EQ(log, (Log{"Shoot@0"}));
}

}  // namespace

namespace platform_test {
// Defined outside the unnamed namespace, which would otherwise become part of the demangled name
// that the error message is searched for.
class RoundCycle : public platform::Component {
  public:
    RoundCycle() { RegisterInvokable("NextRound", &RoundCycle::NextRound); }
    void NextRound() {}
};
}  // namespace platform_test

namespace {

using ByNameCall = std::function<void(Component&)>;

class UnknownNameTest : public ::testing::TestWithParam<ByNameCall> {};

TEST_P(UnknownNameTest, IsAProgrammingErrorNamingTheTypeAndTheMethod) {
    Scene scene;
    auto& cycle = scene.CreateObject("catcher").AddComponent<platform_test::RoundCycle>();
    try {
        GetParam()(cycle);
        // Reached when the call did not throw. FAIL returns from the test, so the check after the
        // catch runs only once the error has been seen.
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("platform_test::RoundCycle"), std::string::npos) << message;
        EXPECT_NE(message.find("\"NextRonud\""), std::string::npos) << message;
    }
    EXPECT_FALSE(cycle.IsInvoking());
}

INSTANTIATE_TEST_SUITE_P(Calls, UnknownNameTest,
                         ::testing::Values([](Component& c) { c.Invoke("NextRonud", 1.0f); },
                                           [](Component& c) { c.CancelInvoke("NextRonud"); },
                                           [](Component& c) {
                                               static_cast<void>(c.IsInvoking("NextRonud"));
                                           },
                                           [](Component& c) { c.CallByName("NextRonud"); }));

TEST(ComponentUnattachedTest, UsingTheSceneBeforeBeingAttachedSaysSo) {
    platform_test::RoundCycle loose;
    // NextRound is a registered name, so the error comes from the missing scene and not from the
    // name lookup.
    EXPECT_THROW(loose.Invoke("NextRound", 1.0f), std::logic_error);
    EXPECT_THROW(static_cast<void>(loose.gameObject()), std::logic_error);
}

// ---------------------------------------------------------------------------------------------
// Routines

class Runner : public Component {
  public:
    explicit Runner(Log& log) : log_(&log) {}

    // Logs its start, the end of a timed wait and the frame after that. Calling it runs nothing
    // yet; StartCoroutine runs the body up to the first wait. With 0.5 s and frames of 0.25 s the
    // log gets begin@0, waited@2 and next@3.
    Routine Waits(float seconds, bool* frameDestroyed = nullptr) {
        bool unused = false;
        // Without a flag to report to, the guard writes to unused in the same coroutine frame.
        // Keep unused declared before guard, so that it is destroyed after it.
        FrameGuard guard{frameDestroyed != nullptr ? frameDestroyed : &unused};
        log_->push_back("begin@" + std::to_string(time().frameCount()));
        co_await WaitForSeconds{seconds};
        log_->push_back("waited@" + std::to_string(time().frameCount()));
        co_await NextFrame{};
        log_->push_back("next@" + std::to_string(time().frameCount()));
    }

    Routine DestroysItsObject() {
        co_await NextFrame{};
        // The routine is running at this point, so its code goes on until the next co_await, where
        // it ends.
        scene().Destroy(gameObject());
        log_->push_back("after destroy");
        co_await NextFrame{};
        log_->push_back("resumed after destroy");
    }

    Routine StopsItself() {
        // Waits a frame first, so that StartCoroutine has returned and the test has stored the id
        // in selfId before it is used.
        co_await NextFrame{};
        StopCoroutine(selfId);
        log_->push_back("still running until the wait");
        co_await NextFrame{};
        log_->push_back("resumed after stop");
    }

    // Thrown before the first wait, the exception comes out of StartCoroutine; thrown after it, it
    // comes out of the Frame call that resumes the routine.
    Routine Throws(bool atOnce) {
        if (atOnce) {
            throw std::runtime_error("broken at once");
        }
        co_await NextFrame{};
        throw std::runtime_error("broken later");
    }

    // Zero stands for no routine; StartCoroutine returns it when it starts nothing.
    RoutineId selfId = 0;

  private:
    Log* log_;
};

class RoutineTest : public ComponentTest {
  protected:
    Runner& AddRunner(GameObject* parent = nullptr) {
        return scene.CreateObject("runner", parent).AddComponent<Runner>(log);
    }
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenResumesInGameTime) {
    Runner& runner = AddRunner();
    runner.StartCoroutine(runner.Waits(0.5f));
    EXPECT_EQ(log, (Log{"begin@0"}));
    Frames(4, 0.25f);
    EXPECT_EQ(log, (Log{"begin@0", "waited@2", "next@3"}));
}

TEST_F(RoutineTest, TimedWaitStandsStillAtTimeScaleZeroButAFrameWaitDoesNot) {
    scene.time().SetTimeScale(0.0f);
    Runner& runner = AddRunner();
    runner.StartCoroutine(runner.Waits(0.0f));  // due at once, then a frame wait
    runner.StartCoroutine(runner.Waits(0.15f));
    Frames(100, 0.25f);
    EXPECT_EQ(log, (Log{"begin@0", "begin@0", "waited@1", "next@2"}));
}

TEST_F(RoutineTest, RoutinesAndDelayedCallsShareOneOrderOfDueTime) {
    Runner& runner = AddRunner();
    Caller& caller = AddCaller();
    caller.Invoke("NextRound", 0.3f);
    runner.StartCoroutine(runner.Waits(0.2f));
    caller.Invoke("Shoot", 0.1f);
    scene.Frame(0.5f);
    // The three are due at 0.1, 0.2 and 0.3, whatever order they were started in. There is no
    // next@2 because only one frame runs.
    EXPECT_EQ(log, (Log{"begin@0", "Shoot@1", "waited@1", "NextRound@1"}));
}

TEST_F(RoutineTest, StoppingEndsTheRoutineAndDestroysItsFrameAtOnce) {
    Runner& runner = AddRunner();
    bool firstGone = false;
    bool secondGone = false;
    const RoutineId first = runner.StartCoroutine(runner.Waits(1.0f, &firstGone));
    runner.StartCoroutine(runner.Waits(1.0f, &secondGone));
    EXPECT_NE(first, 0u);

    // The flags are read before any frame runs, so the stop calls themselves have to destroy the
    // coroutine frames.
    runner.StopCoroutine(first);
    EXPECT_TRUE(firstGone);
    EXPECT_FALSE(secondGone);
    runner.StopAllCoroutines();
    EXPECT_TRUE(secondGone);
    Frames(8, 0.25f);
    EXPECT_EQ(log, (Log{"begin@0", "begin@0"}));
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextWait) {
    Runner& runner = AddRunner();
    runner.selfId = runner.StartCoroutine(runner.StopsItself());
    Frames(4, 0.02f);
    EXPECT_EQ(log, (Log{"still running until the wait"}));
}

TEST_F(RoutineTest, DestroyingTheObjectEndsItsRoutinesAtOnce) {
    Runner& runner = AddRunner();
    bool frameGone = false;
    runner.StartCoroutine(runner.Waits(0.25f, &frameGone));
    scene.Destroy(runner.gameObject());
    EXPECT_TRUE(frameGone);
    // The log below has no second begin@0, which shows that the body of a refused routine does not
    // run at all.
    EXPECT_EQ(runner.StartCoroutine(runner.Waits(0.0f)), 0u);  // nothing starts any more
    Frames(4, 0.25f);
    EXPECT_EQ(log, (Log{"begin@0"}));
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnObjectRunsToItsWaitAndNoFurther) {
    Runner& runner = AddRunner();
    // Get returns null once the object is gone, so the test can ask about it after the runner
    // reference has become unusable.
    ObjectRef object(runner.gameObject());
    runner.StartCoroutine(runner.DestroysItsObject());
    Frames(4, 0.02f);
    EXPECT_EQ(log, (Log{"after destroy"}));
    EXPECT_EQ(object.Get(), nullptr);
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutinesButDisablingTheComponentDoesNot) {
    GameObject& panel = scene.CreateObject("panel");
    Runner& onPanel = AddRunner(&panel);
    Runner& disabled = AddRunner();
    bool panelRoutineGone = false;
    onPanel.StartCoroutine(onPanel.Waits(0.25f, &panelRoutineGone));
    disabled.StartCoroutine(disabled.Waits(0.25f));
    disabled.SetEnabled(false);

    panel.SetActive(false);
    EXPECT_TRUE(panelRoutineGone);
    EXPECT_EQ(onPanel.StartCoroutine(onPanel.Waits(0.0f)), 0u);  // inactive: not started
    Frames(2, 0.25f);
    EXPECT_EQ(log, (Log{"begin@0", "begin@0", "waited@1", "next@2"}));
}

TEST_F(RoutineTest, ExceptionLeavesStartOrFrameAndEndsOnlyThatRoutine) {
    Runner& runner = AddRunner();
    EXPECT_THROW(runner.StartCoroutine(runner.Throws(true)), std::runtime_error);
    runner.StartCoroutine(runner.Throws(false));
    runner.StartCoroutine(runner.Waits(0.02f));
    Caller& caller = AddCaller();
    caller.Invoke("Shoot", 0.04f);

    EXPECT_THROW(scene.Frame(0.02f), std::runtime_error);
    // The scene carries on: the broken routine is gone, the rest still runs.
    Frames(3, 0.02f);
    // The exception cut frame 1 short before the wait due at 0.02 was resumed. That wait therefore
    // ends in frame 2, just ahead of Shoot, which is due at 0.04.
    EXPECT_EQ(log, (Log{"begin@0", "waited@2", "Shoot@2", "next@3"}));
}

}  // namespace
