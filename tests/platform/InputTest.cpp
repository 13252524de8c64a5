/*
 * Checks how raw finger events become the touches that a frame sees, and how SDL events and window
 * points are turned into touches at layout positions. Events given to a TouchFeed are queued and
 * show up only after the next Scene::Frame, in the Input of that scene. The queue can take several
 * frames to empty, since a finger shows one phase per frame. The tests go from the phases of one
 * finger, through several fingers and the letterbox mapping, to SDL mouse, finger and window
 * events.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/TouchFeed.h"

namespace {

using platform::Input;
using platform::RawTouchEvent;
using platform::RawTouchKind;
using platform::Scene;
using platform::ScreenMapping;
using platform::Touch;
using platform::TouchFeed;
using platform::TouchPhase;
using platform::Vector3;

// What the first touch looks like in one frame; nullopt for no touch at all.
struct Seen {
    TouchPhase phase;
    // Only x is listed, because the test sends and expects y = 500 throughout.
    float x;
    float dx;
};

// Finger-0 events queued before a frame.
struct Step {
    enum Op { Down, Move, Up, Cancel } op;
    // Not used by Up and Cancel, which end the touch where the finger last was.
    float x = 0;
};

struct PhaseCase {
    std::string name;
    std::vector<std::vector<Step>> frames;  // events before each frame
    // Its length sets how many frames run. It may be longer than frames, to watch the events still
    // queued play out.
    std::vector<std::optional<Seen>> seen;  // the first touch in each frame
};

class TouchPhaseTest : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(TouchPhaseTest, FirstTouchGoesThroughThePhasesFrameByFrame) {
    Scene scene;
    // The feed joins the scene when it is built and leaves it when destroyed, so it has to be
    // declared after the scene.
    TouchFeed feed(scene);
    const PhaseCase& test = GetParam();
    for (std::size_t frame = 0; frame < test.seen.size(); ++frame) {
        if (frame < test.frames.size()) {
            for (const Step& step : test.frames[frame]) {
                switch (step.op) {
                    case Step::Down:
                        feed.Down(step.x, 500);
                        break;
                    case Step::Move:
                        feed.Move(step.x, 500);
                        break;
                    case Step::Up:
                        feed.Up();
                        break;
                    case Step::Cancel:
                        feed.Cancel();
                        break;
                }
            }
        }
        scene.Frame(1.0f / 60.0f);
        const Input& input = Input::Of(scene);
        const std::optional<Seen>& expected = test.seen[frame];
        if (!expected) {
            EXPECT_EQ(input.touchCount(), 0) << "frame " << frame;
            continue;
        }
        ASSERT_EQ(input.touchCount(), 1) << "frame " << frame;
        const Touch& touch = input.GetTouch(0);
        EXPECT_EQ(touch.fingerId, 0);
        EXPECT_EQ(touch.phase, expected->phase) << "frame " << frame;
        EXPECT_EQ(touch.position, Vector3(expected->x, 500, 0)) << "frame " << frame;
        EXPECT_EQ(touch.deltaPosition, Vector3(expected->dx, 0, 0)) << "frame " << frame;
    }
}

constexpr auto B = TouchPhase::Began;
constexpr auto M = TouchPhase::Moved;
constexpr auto S = TouchPhase::Stationary;
constexpr auto E = TouchPhase::Ended;
constexpr auto C = TouchPhase::Cancelled;

// What follows a Began or an Ended of the same finger waits for the next frame. In the second-tap
// case frame 1 gets Up, Down 300 and Up: it shows the first touch ended at 100, frame 2 begins at
// 300, frame 3 ends there and frame 4 is empty. Moves are merged: 120 and 180 behind a Down at 100
// give one Moved at 180 with a change of 80. A Move to 130 and an Up in one frame give one Ended
// with a change of 30.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TouchPhaseTest,
    ::testing::Values(PhaseCase{"Drag",
                                {{{Step::Down, 100}}, {{Step::Move, 150}}, {}, {{Step::Up}}},
                                {Seen{B, 100, 0}, Seen{M, 150, 50}, Seen{S, 150, 0},
                                 Seen{E, 150, 0}, std::nullopt}},
                      PhaseCase{"TapInsideOneFrame",
                                {{{Step::Down, 100}, {Step::Up}}},
                                {Seen{B, 100, 0}, Seen{E, 100, 0}, std::nullopt}},
                      PhaseCase{"MovesBehindADownComeOneFrameLater",
                                {{{Step::Down, 100}, {Step::Move, 120}, {Step::Move, 180}}},
                                {Seen{B, 100, 0}, Seen{M, 180, 80}, Seen{S, 180, 0}}},
                      PhaseCase{"LiftWhileMovingEndsWhereItLifted",
                                {{{Step::Down, 100}}, {{Step::Move, 130}, {Step::Up}}},
                                {Seen{B, 100, 0}, Seen{E, 130, 30}, std::nullopt}},
                      PhaseCase{"MoveToTheSamePlaceStaysStationary",
                                {{{Step::Down, 100}}, {{Step::Move, 100}}},
                                {Seen{B, 100, 0}, Seen{S, 100, 0}}},
                      PhaseCase{"SecondTapInTheFrameOfTheFirstLiftBeginsOneFrameLater",
                                {{{Step::Down, 100}}, {{Step::Up}, {Step::Down, 300}, {Step::Up}}},
                                {Seen{B, 100, 0}, Seen{E, 100, 0}, Seen{B, 300, 0}, Seen{E, 300, 0},
                                 std::nullopt}},
                      PhaseCase{"Cancel",
                                {{{Step::Down, 100}}, {{Step::Cancel}}},
                                {Seen{B, 100, 0}, Seen{C, 100, 0}, std::nullopt}},
                      PhaseCase{
                          "StrayMovesAndLiftsAreIgnored",
                          {{{Step::Move, 100}, {Step::Up}}, {{Step::Down, 50}, {Step::Down, 70}}},
                          {std::nullopt, Seen{B, 50, 0}, Seen{S, 50, 0}}}),
    [](const auto& info) { return info.param.name; });

TEST(TouchFeedTest, FirstFingerDownStaysIndexZeroUntilItLifts) {
    Scene scene;
    TouchFeed feed(scene);
    // Finger 4 goes down a frame before finger 2, so ordering the touches by finger id would put
    // them the wrong way round.
    feed.Queue({RawTouchKind::Down, 4, Vector3{10, 10, 0}});
    scene.Frame(0.02f);
    feed.Queue({RawTouchKind::Down, 2, Vector3{20, 20, 0}});
    // Held back behind the Down of the same finger: the coming frame still shows Began, and the
    // move appears one frame later.
    feed.Queue({RawTouchKind::Move, 2, Vector3{25, 20, 0}});
    scene.Frame(0.02f);
    const Input& input = feed.input();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 4);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(1).fingerId, 2);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);

    feed.Queue({RawTouchKind::Up, 4, std::nullopt});
    scene.Frame(0.02f);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Moved);
    scene.Frame(0.02f);
    // An ended touch is shown for one frame and then dropped, which shifts finger 2 from index 1
    // to 0. Code that follows one finger has to go by fingerId, not by index.
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 2);
    EXPECT_THROW(input.GetTouch(1), std::out_of_range);
}

TEST(TouchFeedTest, SceneWithoutAFeedHasNoTouches) {
    Scene scene;
    EXPECT_EQ(Input::Of(scene).touchCount(), 0);
    {
        TouchFeed feed(scene);
        EXPECT_EQ(&Input::Of(scene), &feed.input());
        // A scene takes one feed at a time, so the constructor of a second one throws.
        EXPECT_THROW(TouchFeed second(scene), std::logic_error);
    }
    EXPECT_EQ(Input::Of(scene).touchCount(), 0);
    scene.Frame(0.02f);  // the feed took itself out of the frame
}

// --- Mapping ----------------------------------------------------------------------------------

struct MappingCase {
    float windowWidth;
    float windowHeight;
    Vector3 window;     // a point in window coordinates
    Vector3 reference;  // where it lands in the 1080 x 1920 layout
};

class ScreenMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ScreenMappingTest, LetterboxedWindowPointsLandOnTheLayout) {
    const MappingCase& test = GetParam();
    const ScreenMapping mapping = ScreenMapping::Letterboxed(test.windowWidth, test.windowHeight);
    ASSERT_TRUE(mapping.valid());
    const Vector3 mapped = mapping.WindowToReference(test.window.x, test.window.y);
    EXPECT_NEAR(mapped.x, test.reference.x, 1e-3f);
    EXPECT_NEAR(mapped.y, test.reference.y, 1e-3f);
    const Vector3 normalized = mapping.NormalizedToReference(test.window.x / test.windowWidth,
                                                             test.window.y / test.windowHeight);
    // The tolerance is wider here because the rounding error of dividing by the window size is
    // scaled up again by the mapping.
    EXPECT_NEAR(normalized.x, test.reference.x, 1e-2f);
    EXPECT_NEAR(normalized.y, test.reference.y, 1e-2f);
}

// The scale is the smaller of width / 1080 and height / 1920, and the space left over is split
// into two equal bars. For 2000 x 1920 the scale is 1 and each bar (2000 - 1080) / 2 = 460, so x =
// 100 lands at -360: points in the bars are not clamped to the layout. For 540 x 1200 the scale is
// 0.5 and each bar (1200 - 960) / 2 = 120, so y = 1080 lands at (1080 - 120) / 0.5 = 1920.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenMappingTest,
    ::testing::Values(MappingCase{1080, 1920, {540, 960, 0}, {540, 960, 0}},
                      // Wider than the layout: bars left and right.
                      MappingCase{2000, 1920, {460, 0, 0}, {0, 0, 0}},
                      MappingCase{2000, 1920, {1540, 1920, 0}, {1080, 1920, 0}},
                      MappingCase{2000, 1920, {100, 960, 0}, {-360, 960, 0}},
                      // Taller than the layout: bars above and below, half size.
                      MappingCase{540, 1200, {270, 120, 0}, {540, 0, 0}},
                      MappingCase{540, 1200, {540, 1080, 0}, {1080, 1920, 0}}));

TEST(ScreenMappingTest, ZeroSizedWindowIsNotAValidMapping) {
    EXPECT_FALSE(ScreenMapping::Letterboxed(0, 0).valid());
    // One side of zero is enough, since the scale would be zero and cannot be divided by.
    EXPECT_FALSE(ScreenMapping::Letterboxed(800, 0).valid());
}

// --- SDL events -------------------------------------------------------------------------------

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    // SDL sets this to SDL_TOUCH_MOUSEID on mouse events that it derives from a touch.
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    // SDL gives finger positions as fractions of the window, so 0.5 is its middle, while mouse
    // positions are in window coordinates.
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

class SdlTouchTest : public ::testing::Test {
  protected:
    Scene scene;
    TouchFeed feed{scene};
    // A 2000 x 1920 window: the layout sits 460 pixels in from the left.
    ScreenMapping mapping = ScreenMapping::Letterboxed(2000, 1920);
};

TEST_F(SdlTouchTest, MouseIsFingerZeroInLayoutPixels) {
    EXPECT_FALSE(feed.HandleSdlEvent(MouseMotion(600, 100), mapping));  // no button: no touch
    EXPECT_FALSE(feed.HandleSdlEvent(
        MouseButton(SDL_MOUSEBUTTONDOWN, 600, 100, 0, SDL_BUTTON_RIGHT), mapping));
    // Taking off the bar of 460 leaves x = 100 in the layout.
    EXPECT_TRUE(feed.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 560, 100), mapping));
    scene.Frame(0.02f);
    ASSERT_EQ(feed.input().touchCount(), 1);
    EXPECT_EQ(feed.input().GetTouch(0).fingerId, 0);
    EXPECT_EQ(feed.input().GetTouch(0).position, Vector3(100, 100, 0));

    EXPECT_TRUE(feed.HandleSdlEvent(MouseMotion(580, 100), mapping));
    scene.Frame(0.02f);
    EXPECT_EQ(feed.input().GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(feed.input().GetTouch(0).deltaPosition, Vector3(20, 0, 0));

    // The release carries its own position, so the touch ends at 590 - 460 = 130 with no motion
    // event before it.
    EXPECT_TRUE(feed.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 590, 110), mapping));
    scene.Frame(0.02f);
    EXPECT_EQ(feed.input().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(feed.input().GetTouch(0).position, Vector3(130, 110, 0));
}

TEST_F(SdlTouchTest, FingersCountOnceThoughSdlAlsoSendsThemAsMouseEvents) {
    EXPECT_TRUE(feed.HandleSdlEvent(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), mapping));
    // The same point as finger 77, since 0.5 * 2000 = 1000 and 0.25 * 1920 = 480. Only
    // SDL_TOUCH_MOUSEID tells it from a real mouse press; taking it would count the finger twice.
    EXPECT_FALSE(feed.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 1000, 480, SDL_TOUCH_MOUSEID),
                                     mapping));
    EXPECT_TRUE(feed.HandleSdlEvent(Finger(SDL_FINGERDOWN, 78, 0.25f, 0.5f), mapping));
    scene.Frame(0.02f);
    ASSERT_EQ(feed.input().touchCount(), 2);
    EXPECT_EQ(feed.input().GetTouch(0).fingerId, 0);
    EXPECT_EQ(feed.input().GetTouch(0).position, Vector3(540, 480, 0));
    EXPECT_EQ(feed.input().GetTouch(1).fingerId, 1);

    EXPECT_TRUE(feed.HandleSdlEvent(Finger(SDL_FINGERMOTION, 77, 0.55f, 0.25f), mapping));
    // Finger 99 never went down, so its motion is refused and starts no touch.
    EXPECT_FALSE(feed.HandleSdlEvent(Finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f), mapping));
    EXPECT_TRUE(feed.HandleSdlEvent(Finger(SDL_FINGERUP, 77, 0.55f, 0.25f), mapping));
    scene.Frame(0.02f);
    EXPECT_EQ(feed.input().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_NEAR(feed.input().GetTouch(0).position.x, 640.0f, 1e-3f);

    // The lifted finger's id is free again for the next one.
    EXPECT_TRUE(feed.HandleSdlEvent(Finger(SDL_FINGERDOWN, 79, 0.5f, 0.5f), mapping));
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    // Finger 78 keeps id 1 and is now the first touch, while finger 79 takes over id 0 but comes
    // second, so index and id need not agree.
    ASSERT_EQ(feed.input().touchCount(), 2);
    EXPECT_EQ(feed.input().GetTouch(0).fingerId, 1);
    EXPECT_EQ(feed.input().GetTouch(1).fingerId, 0);
}

TEST_F(SdlTouchTest, LosingFocusCancelsEveryTouch) {
    feed.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 560, 100), mapping);
    feed.HandleSdlEvent(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), mapping);
    scene.Frame(0.02f);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The window may not get the releases once it has lost focus, so this one event cancels both
    // the mouse's touch and the finger's; otherwise they could stay down for good.
    EXPECT_TRUE(feed.HandleSdlEvent(focus, mapping));
    scene.Frame(0.02f);
    ASSERT_EQ(feed.input().touchCount(), 2);
    EXPECT_EQ(feed.input().GetTouch(0).phase, TouchPhase::Cancelled);
    EXPECT_EQ(feed.input().GetTouch(1).phase, TouchPhase::Cancelled);
    // The button's release after the loss is not a second lift.
    EXPECT_FALSE(feed.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 560, 100), mapping));
    scene.Frame(0.02f);
    EXPECT_EQ(feed.input().touchCount(), 0);
}

TEST_F(SdlTouchTest, NoEventIsTakenWhileTheWindowHasNoArea) {
    const ScreenMapping minimized = ScreenMapping::Letterboxed(0, 0);
    EXPECT_FALSE(feed.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), minimized));
    EXPECT_FALSE(feed.HandleSdlEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), minimized));
    // A refused event must not be queued either, or its touch would turn up in a later frame.
    EXPECT_EQ(feed.queuedEventCount(), 0u);
}

}  // namespace
