/*
 * Drives the aiming component with raw touches and frames of 1/60 s, then reads back the pivot's
 * angle, the balls in the pool, the widgets, the counters and the time scale. The fixture builds
 * the field with aiming switched off; the test class swaps in its own widgets, switches aiming on
 * and runs the start step, which leaves the round closed. A test then opens a round with a volley
 * size, queues touches and runs a frame for them to take effect, so the order of queued touches
 * and frames decides the result.
 */
#include "playfield/Control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/Input.h"
#include "platform/TouchFeed.h"
#include "playfield/PlayfieldFixture.h"

namespace {

using platform::Vector3;
using test_support::PlayfieldFixture;

// At time scale 1, a drag of 1200 pixels within one such frame turns the pivot by 1200 x 0.5 / 60
// = 10 degrees; the expected angles below build on this.
constexpr float kFrame = 1.0f / 60.0f;

class ControlTest : public ::testing::Test {
  protected:
    // Widgets, labels and counts have to be in place before the starts run at the end, because the
    // start step hides widgets, writes both labels and copies countOfBalls into the other
    // counters.
    ControlTest() {
        skyvolley::Control& control = *field.control;
        speedButton = &Widget("SpeedButton");
        skillsButton = &Widget("SkillsButton");
        mapButton = &Widget("MapButton");
        skillsPanel = &Widget("SkillsPanel");
        mapPanel = &Widget("MapPanel");
        maxMarker = &Widget("MaxBallCount");
        control.speedButton = speedButton;
        control.skillsButton = skillsButton;
        control.inGameMapButton = mapButton;
        control.inGameSkillsPanel = skillsPanel;
        control.inGameMapPanel = mapPanel;
        control.maxBallCountText = maxMarker;
        control.ballCounterText =
            &field.scene.CreateObject("BallCounter").AddComponent<platform::Label>();
        control.totalBallText =
            &field.scene.CreateObject("TotalBall").AddComponent<platform::Label>();
        // Six frames per ball: a volley of three fires at 0, 0.1 and 0.2 s after the lift.
        control.reloadTime = 0.1f;
        control.countOfBalls = 3;
        speedButton->SetActive(false);
        control.SetEnabled(true);
        field.scene.RunPendingStarts();
    }

    platform::GameObject& Widget(const char* name) {
        platform::GameObject& object = field.scene.CreateObject(name);
        // Gives each widget a sprite name that differs from the one the lift puts on the skills
        // and map buttons, so the swap can be seen.
        object.AddComponent<platform::Image>().sprite = std::string(name) + ".open";
        return object;
    }

    // Round opened with the given volley size, cannon at rest.
    void OpenRound(int balls) {
        // Has to come first, since UpdateBalls copies this number into the remaining, total and
        // shootable counts that the labels then show.
        field.control->countOfBalls = balls;
        field.control->UpdateBalls();
        field.control->UpdateBallCounterText();
        field.control->CanShootAgain();
    }

    float Angle() const { return field.pivot->eulerAngles().z; }
    // Balls stay in the pool after they are fired, so this is a running total over several volleys
    // of a test, not the size of the current one.
    std::size_t BallsInPool() const {
        return static_cast<std::size_t>(
            std::count_if(field.pool->children().begin(), field.pool->children().end(),
                          [](const platform::GameObject* o) { return o->CompareTag("Bullet"); }));
    }
    // Searches the field's whole play history, so a second shot in the same test brings the count
    // to 2.
    std::size_t Played(std::string_view sound) const {
        const auto& played = field.audio->played();
        return static_cast<std::size_t>(std::count(played.begin(), played.end(), sound));
    }
    void Frame() { field.scene.Frame(kFrame); }
    // Press and lift get a frame each, so the press is on record before the lift is handled. With
    // a round open, the first ball is already in the pool on return.
    void Tap(float x = 540.0f, float y = 1000.0f) {
        feed.Down(x, y);
        Frame();
        feed.Up();
        Frame();
    }

    // Must stay above feed, which is constructed from this field's scene. The second cannon is
    // there to show that one which is not active gets hidden.
    PlayfieldFixture field{{{1, 10}, {2, 20}}};
    platform::TouchFeed feed{field.scene};
    platform::GameObject* speedButton = nullptr;
    platform::GameObject* skillsButton = nullptr;
    platform::GameObject* mapButton = nullptr;
    platform::GameObject* skillsPanel = nullptr;
    platform::GameObject* mapPanel = nullptr;
    platform::GameObject* maxMarker = nullptr;
};

// Neither the fixture nor this class assigns the catalogue, active cannon or trajectory of the
// component, so these checks show that the start step finds them itself.
TEST_F(ControlTest, StartArmsTheActiveCannonAndClosesTheRound) {
    skyvolley::Control& control = *field.control;
    EXPECT_EQ(control.cannonContoller, field.catalogue);
    EXPECT_EQ(control.activeCannon, field.cannons[0]);
    EXPECT_TRUE(field.cannons[0]->gameObject().activeSelf());
    EXPECT_FALSE(field.cannons[1]->gameObject().activeSelf());
    ASSERT_NE(control.trajectory, nullptr);
    EXPECT_EQ(control.trajectory->name(), "Trajectory");
    EXPECT_FALSE(control.trajectory->activeSelf());
    for (const platform::GameObject* hidden : {skillsButton, mapButton, skillsPanel, mapPanel}) {
        EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
    }
    EXPECT_FALSE(control.canShoot);
    EXPECT_EQ(control.tempBallCount, 3);
    EXPECT_EQ(control.totalBallCount, 3);
    EXPECT_EQ(control.shootableBalls, 3);
    EXPECT_EQ(control.ballCounterText->text, "3");
    EXPECT_EQ(control.totalBallText->text, "3");
}

TEST_F(ControlTest, DragTurnsThePivotWithinOneTenToTwoFifty) {
    // One frame of drag: the angle moves by (last x - x) x 0.5 x the scaled frame step.
    const struct {
        float startAngle;
        float dragPixels;  // to the right is positive
        float angle;
    } cases[] = {
        {180.0f, -1200.0f, 190.0f},  // to the left raises the angle
        {180.0f, 1200.0f, 170.0f},  {180.0f, -1.0e6f, 250.0f}, {180.0f, 1.0e6f, 110.0f},
        {250.0f, -600.0f, 250.0f},  // at a limit a further drag that way does nothing
        {110.0f, 600.0f, 110.0f},   {250.0f, 600.0f, 245.0f},  // and the other way works at once
    };
    OpenRound(3);
    // Runs on through the cases, because each drag is measured from the finger's previous
    // position. The first goes from 540 to -660, which is 1200 x 0.5 / 60 = +10 degrees.
    float x = 540.0f;
    feed.Down(x, 1000.0f);
    Frame();
    for (const auto& c : cases) {
        // Turning the pivot by hand leaves the touch record alone, so the next move still counts
        // from the last x. The drags of a million pixels would turn it by over 8000 degrees and so
        // have to end at a limit.
        field.pivot->SetEulerAngles({0.0f, 0.0f, c.startAngle});
        x += c.dragPixels;
        feed.Move(x, 1000.0f);
        Frame();
        EXPECT_NEAR(Angle(), c.angle, 1e-3f) << c.startAngle << " dragged " << c.dragPixels;
        EXPECT_EQ(field.pivot->eulerAngles().x, 0.0f);
        EXPECT_EQ(field.pivot->eulerAngles().y, 0.0f);
    }
    // The finger is still down after all the drags: aiming alone neither closes the round nor
    // fires.
    EXPECT_TRUE(field.control->touching);
    EXPECT_TRUE(field.control->canShoot);
    EXPECT_EQ(BallsInPool(), 0u);
}

TEST_F(ControlTest, AimFollowsTheScaledFrameStep) {
    field.scene.time().SetTimeScale(2.0f);
    OpenRound(3);
    feed.Down(540.0f, 1000.0f);
    Frame();
    // Half the usual 1200 pixels gives the same 10 degrees, since the scaled step is 2/60 s: 600 x
    // 0.5 x 2/60.
    feed.Move(540.0f - 600.0f, 1000.0f);
    Frame();
    EXPECT_NEAR(Angle(), 190.0f, 1e-3f);
}

TEST_F(ControlTest, OnlyTheFirstFingerAimsAndFires) {
    OpenRound(3);
    feed.Down(540.0f, 1000.0f);
    Frame();
    // Queued raw because the feed's shorthand calls take no finger number. If this finger aimed,
    // its 800 pixels to the right would turn the pivot by about 6.7 degrees.
    feed.Queue({platform::RawTouchKind::Down, 1, Vector3{100.0f, 500.0f}});
    Frame();
    feed.Queue({platform::RawTouchKind::Move, 1, Vector3{900.0f, 500.0f}});
    Frame();
    feed.Queue({platform::RawTouchKind::Up, 1, std::nullopt});
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(Angle(), 180.0f);
    EXPECT_TRUE(field.control->canShoot);
    EXPECT_EQ(BallsInPool(), 0u);

    // The first finger was held throughout, so its lift still fires although another finger has
    // come and gone.
    feed.Up();
    Frame();
    EXPECT_FALSE(field.control->canShoot);
    EXPECT_EQ(BallsInPool(), 1u);
}

// Runs a full press, drag and lift under one flag at a time. Without the flag the 540 pixel drag
// would turn the pivot by 4.5 degrees and the lift would fire.
TEST_F(ControlTest, TouchesAreIgnoredWhilePausedOrJustAfterAPanelButton) {
    bool* const flags[] = {&skyvolley::GameManager::gamePaused,
                           &skyvolley::GameManager::skillButtonPressed,
                           &skyvolley::GameManager::mapButtonPressed};
    OpenRound(3);
    for (bool* flag : flags) {
        *flag = true;
        feed.Down(540.0f, 1000.0f);
        Frame();
        feed.Move(0.0f, 1000.0f);
        Frame();
        feed.Up();
        Frame();
        *flag = false;
        // One more frame with the flag lowered shows that the ignored touch is not acted on late.
        Frame();
        EXPECT_FLOAT_EQ(Angle(), 180.0f);
        EXPECT_TRUE(field.control->canShoot);
        EXPECT_FALSE(field.control->touching);
    }
    EXPECT_EQ(BallsInPool(), 0u);
}

TEST_F(ControlTest, LiftingTheFingerStartsTheVolleyAndClearsTheAimingScreen) {
    OpenRound(3);
    // Opened by hand, as the start step hid it and opening a round is not what shows it; otherwise
    // the check that the lift hides it would prove nothing.
    skillsPanel->SetActive(true);
    EXPECT_TRUE(field.control->trajectory->activeSelf());
    EXPECT_TRUE(skillsButton->activeSelf());
    EXPECT_TRUE(mapButton->activeSelf());

    Tap();

    skyvolley::Control& control = *field.control;
    EXPECT_FALSE(control.canShoot);
    EXPECT_FALSE(control.touching);
    EXPECT_FALSE(control.initTouch.has_value());
    EXPECT_TRUE(speedButton->activeSelf());
    for (const platform::GameObject* hidden :
         {control.trajectory, skillsButton, mapButton, skillsPanel, mapPanel}) {
        EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
    }
    EXPECT_EQ(skillsButton->GetComponent<platform::Image>()->sprite, "button.skills");
    EXPECT_EQ(mapButton->GetComponent<platform::Image>()->sprite, "button.map");
    // The first ball leaves in the same frame as the lift, so the remaining count is 2 at once
    // while the total label keeps 3.
    EXPECT_EQ(control.tempBallCount, 2);
    EXPECT_EQ(control.ballCounterText->text, "2");
    EXPECT_EQ(control.totalBallText->text, "3");
}

TEST_F(ControlTest, VolleyFiresOneBallPerReloadIntervalAndCountsDown) {
    OpenRound(3);
    Tap();
    EXPECT_EQ(BallsInPool(), 1u);
    // Run stops at whole frames: 0.07 s takes 5 frames (0.083 s), the next 0.05 s makes 8 (0.133
    // s) and the last 0.1 s makes 14 (0.233 s). The shots due at 0.1 and 0.2 s fall clearly
    // between these stops.
    field.Run(0.07);  // frames of 1/60 s: stay clear of the 0.1 s mark by more than one
    EXPECT_EQ(BallsInPool(), 1u);
    field.Run(0.05);
    EXPECT_EQ(BallsInPool(), 2u);
    field.Run(0.1);
    EXPECT_EQ(BallsInPool(), 3u);
    EXPECT_EQ(field.control->tempBallCount, 0);
    EXPECT_EQ(field.control->ballCounterText->text, "0");
    EXPECT_FALSE(field.control->IsInvoking("Shoot"));
    // The volley uses up tempBallCount but not this count, which keeps the size of the volley.
    EXPECT_EQ(field.control->shootableBalls, 3);
    EXPECT_EQ(Played("Shot1"), 3u);
}

TEST_F(ControlTest, SingleBallVolleySchedulesNoRepeat) {
    OpenRound(1);
    Tap();
    EXPECT_EQ(BallsInPool(), 1u);
    EXPECT_EQ(field.control->tempBallCount, 0);
    EXPECT_FALSE(field.control->IsInvoking("Shoot"));
    // Ten reload intervals, long enough for a wrongly scheduled repeat to show as a second ball.
    field.Run(1.0);
    EXPECT_EQ(BallsInPool(), 1u);
}

TEST_F(ControlTest, BallLeavesThePivotAlongItsLineOfFireWithAPlainForcePush) {
    OpenRound(1);
    field.cannons[0]->CannonBulletSpeed = 500.0f;
    field.pivot->SetEulerAngles({0.0f, 0.0f, 150.0f});
    // Called directly and checked before another frame runs, so the velocity read below comes from
    // the push alone. At 150 degrees that is about (-5, -8.66), down and to the left.
    field.control->Shoot();

    ASSERT_EQ(BallsInPool(), 1u);
    platform::GameObject& ball = *field.pool->children().back();
    EXPECT_EQ(ball.tag(), "Bullet");
    EXPECT_EQ(ball.position(), field.pivot->position());
    // The ball starts unrotated; the pivot's 150 degrees go into its velocity only.
    EXPECT_EQ(ball.eulerAngles(), Vector3{});
    auto* body = ball.GetComponent<platform::Rigidbody>();
    // Force for one fixed step: 500 x 0.02 / 1 along the pivot's up direction at 150 degrees.
    const float radians = 150.0f * 3.14159265f / 180.0f;
    EXPECT_NEAR(body->velocity().x, -std::sin(radians) * 10.0f, 1e-3f);
    EXPECT_NEAR(body->velocity().y, std::cos(radians) * 10.0f, 1e-3f);
}

// Sets the total directly, so the label update alone decides on the marker. The last step from 21
// back to 19 checks that the marker is also hidden again.
TEST_F(ControlTest, MaxBallMarkerShowsFromTwentyBalls) {
    const struct {
        int total;
        bool shown;
    } cases[] = {{1, false}, {19, false}, {20, true}, {21, true}, {19, false}};
    for (const auto& c : cases) {
        field.control->totalBallCount = c.total;
        field.control->UpdateBallCounterText();
        EXPECT_EQ(maxMarker->activeSelf(), c.shown) << c.total;
        EXPECT_EQ(field.control->totalBallText->text, std::to_string(c.total));
    }
}

TEST_F(ControlTest, AnyTouchDuringTheVolleyPressesTheSpeedButton) {
    // Five balls keep the volley going until 0.4 s, so both later touches fall inside it. The
    // second one therefore leaves the scale at 1.4 because the button is hidden, not because the
    // volley is over.
    OpenRound(5);
    Tap();
    EXPECT_FLOAT_EQ(field.scene.time().timeScale(), 1.0f);
    field.Run(0.15);
    feed.Down(100.0f, 300.0f);
    Frame();
    EXPECT_FLOAT_EQ(field.scene.time().timeScale(), 2.0f);
    EXPECT_FALSE(speedButton->activeSelf());
    feed.Up();
    Frame();

    // Once hidden, touches leave the time scale to the round change.
    field.scene.time().SetTimeScale(1.4f);
    Tap();
    EXPECT_FLOAT_EQ(field.scene.time().timeScale(), 1.4f);
}

TEST_F(ControlTest, AutoSpeedRunsTheWholeVolleyFast) {
    skyvolley::UserModel record = PlayfieldFixture::Record();
    record.AutoSpeedButtonClick = true;
    // Stored before the lift, after which the volley is fast from its first ball with no further
    // touch.
    skyvolley::DatabaseHelper::SetUserModel(record);
    OpenRound(3);
    Tap();
    EXPECT_EQ(BallsInPool(), 1u);
    EXPECT_FLOAT_EQ(field.scene.time().timeScale(), 2.0f);
    EXPECT_FALSE(speedButton->activeSelf());
}

TEST_F(ControlTest, RecoilAndMuzzleEffectOnlyWithEffectsSwitchedOn) {
    platform::GameObject& cannon = field.cannons[0]->gameObject();
    // A rest pose other than zero shows that recoil is taken from the cannon's own angle and
    // returns to it.
    cannon.SetLocalEulerAngles({90.0f, 180.0f, 0.0f});

    PlayfieldFixture::SetEffectsOpen(false);
    OpenRound(1);
    field.control->Shoot();
    field.Run(0.15);
    EXPECT_EQ(cannon.localEulerAngles(), (Vector3{90.0f, 180.0f, 0.0f}));
    EXPECT_EQ(field.pivot->FindChild("Muzzle"), nullptr);
    EXPECT_EQ(BallsInPool(), 1u);
    EXPECT_EQ(Played("Shot1"), 1u);

    PlayfieldFixture::SetEffectsOpen(true);
    // Refills the remaining count, which the first shot brought down to 0.
    OpenRound(1);
    field.control->Shoot();
    EXPECT_NE(field.pivot->FindChild("Muzzle"), nullptr);
    field.Run(0.15);
    // The kick is 4 degrees from the rest angle of 90 at 0.15 s, and it is gone again by about 0.3
    // s.
    EXPECT_NEAR(cannon.localEulerAngles().x, 86.0f, 0.05f);
    field.Run(0.16);
    EXPECT_NEAR(cannon.localEulerAngles().x, 90.0f, 1e-3f);
    EXPECT_EQ(BallsInPool(), 2u);
    EXPECT_EQ(Played("Shot1"), 2u);
    // Brings the time since the shot to about 3.92 s and the next run to about 4.02 s, on either
    // side of the muzzle effect's 4 s life.
    field.Run(3.6);
    EXPECT_NE(field.pivot->FindChild("Muzzle"), nullptr);
    field.Run(0.1);
    EXPECT_EQ(field.pivot->FindChild("Muzzle"), nullptr);
}

TEST_F(ControlTest, CancelledTouchLeavesTouchingSetButTheNextDragAndLiftStillWork) {
    OpenRound(2);
    feed.Down(540.0f, 1000.0f);
    Frame();
    feed.Cancel();
    Frame();
    Frame();
    EXPECT_TRUE(field.control->touching);

    feed.Down(600.0f, 1000.0f);
    Frame();
    // The record still holds 540, so this move gives 1140 x 0.5 / 60 = 9.5 degrees and the next
    // one 10, ending at 199.5. Had the new press been recorded, the end would be 200.
    feed.Move(600.0f - 1200.0f, 1000.0f);
    Frame();
    feed.Move(600.0f - 2400.0f, 1000.0f);
    Frame();
    // The new beginning was ignored, so the first move measures from the old touch's record.
    EXPECT_NEAR(Angle(), 180.0f + (540.0f + 600.0f) * 0.5f / 60.0f + 10.0f, 1e-3f);
    feed.Up();
    Frame();
    EXPECT_FALSE(field.control->canShoot);
    EXPECT_EQ(BallsInPool(), 1u);
}

TEST_F(ControlTest, TouchThatBeganDuringTheVolleyAimsFromWhereItIsOnceTheRoundOpens) {
    OpenRound(1);
    Tap();
    feed.Down(900.0f, 1000.0f);
    Frame();
    EXPECT_FALSE(field.control->touching);
    field.scene.time().SetTimeScale(1.0f);  // as the round change does
    OpenRound(1);
    // Only y changes, so this move cannot turn the pivot; it leaves a record at x = 900 from which
    // the next 1200 pixels give the full 10 degrees.
    feed.Move(900.0f, 1000.0f - 10.0f);
    Frame();
    EXPECT_FLOAT_EQ(Angle(), 180.0f);  // no record to measure from: no jump
    feed.Move(900.0f + 1200.0f, 1000.0f);
    Frame();
    EXPECT_NEAR(Angle(), 170.0f, 1e-3f);
    feed.Up();
    Frame();
    EXPECT_FALSE(field.control->canShoot);
}

TEST_F(ControlTest, RoundChangeShowsTheCannonAgainAndFixResetsTheAim) {
    skyvolley::Control& control = *field.control;
    // Hidden by hand so that UpdateBalls has something to bring back.
    field.cannons[0]->gameObject().SetActive(false);
    control.countOfBalls = 7;
    control.UpdateBalls();
    EXPECT_TRUE(field.cannons[0]->gameObject().activeSelf());
    EXPECT_EQ(control.tempBallCount, 7);
    EXPECT_EQ(control.totalBallCount, 7);
    EXPECT_EQ(control.shootableBalls, 7);

    field.pivot->SetEulerAngles({0.0f, 0.0f, 123.0f});
    control.FixCannonPosition();
    EXPECT_EQ(field.pivot->eulerAngles(), (Vector3{0.0f, 0.0f, 180.0f}));
}

}  // namespace
