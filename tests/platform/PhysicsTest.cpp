/*
 * Runs a Scene with a PhysicsWorld attached, one fixed step per frame, and checks motion, contact
 * and trigger reports, bodies that follow their objects, and queries. The PhysicsTest fixture
 * starts without gravity and offers builders whose objects carry a Recorder, so a test places
 * objects, runs frames and then reads positions, velocities and recorded calls. The query tests
 * share one fixed layout that is stepped once before they cast into it. At the end a larger field
 * is run twice and compared bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "platform/Collider.h"
#include "platform/ContactInfo.h"
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"
#include "platform/Scene.h"
#include "platform/StdBridge.h"
#include "platform/Time.h"

namespace {

using platform::BoxCollider;
using platform::CircleCaster;
using platform::CircleCollider;
using platform::Collider;
using platform::Component;
using platform::ContactInfo;
using platform::ForceMode;
using platform::GameObject;
using platform::PhysicsWorld;
using platform::QueryFilter;
using platform::Rigidbody;
using platform::Scene;
using platform::Time;
using platform::Vector3;

// The worked numbers below use steps of 0.02 seconds: a block shifted 0.06 a frame runs at 3 units
// a second.
constexpr float kStep = Time::kFixedDeltaTime;

// Writes down every physics call its object receives.
class Recorder : public Component {
  public:
    // Holds copies taken during the report, so a test can still read them after the other object
    // has been destroyed.
    struct Contact {
        std::string other;
        Vector3 point;
        Vector3 normal;
    };
    std::vector<Contact> contacts;
    std::vector<std::string> triggers;
    // Let a test act from inside a report, for example to destroy the other object. Both stay
    // empty unless a test sets them, and calling an empty std::function throws, hence the checks
    // before each call.
    std::function<void(const ContactInfo&)> onContact;
    std::function<void(Collider&)> onTrigger;

    void OnCollisionEnter(const ContactInfo& contact) override {
        // Recorded before the hook runs, because the hook may destroy the object whose name is
        // read here.
        contacts.push_back({contact.otherObject()->name(), contact.GetContact(0).point,
                            contact.GetContact(0).normal});
        if (onContact) {
            onContact(contact);
        }
    }
    void OnTriggerEnter(Collider& other) override {
        triggers.push_back(other.gameObject().name());
        if (onTrigger) {
            onTrigger(other);
        }
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    // Without gravity a ball keeps the velocity it was given, so expected positions are just speed
    // times time. Tests that need falling set kDefaultGravity themselves.
    PhysicsTest() { physics.SetGravity({0.0f, 0.0f, 0.0f}); }

    // One fixed step per frame, with the frame's destruction step after it.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            scene.Frame(kStep);
        }
    }

    // The velocity is set before any frame has run, and tests count on it from the first step.
    // They also keep the returned reference while creating more objects, so an object must not
    // move in memory when others are added.
    GameObject& Ball(const std::string& name, Vector3 position, Vector3 velocity = {},
                     float radius = 0.25f) {
        GameObject& ball = scene.CreateObject(name);
        ball.SetPosition(position);
        ball.AddComponent<CircleCollider>(radius);
        ball.AddComponent<Rigidbody>().SetVelocity(velocity);
        ball.AddComponent<Recorder>();
        return ball;
    }

    // A collider with no Rigidbody: a block, a wall or a zone, moved only through its transform.
    GameObject& Block(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1},
                      bool trigger = false) {
        // The box is centred on the position: with the default size a block at x = 2 has its near
        // face at x = 1.5.
        GameObject& block = scene.CreateObject(name);
        block.SetPosition(position);
        block.AddComponent<BoxCollider>(size).SetTrigger(trigger);
        block.AddComponent<Recorder>();
        return block;
    }

    // Dereferences without a check, so the object must have a Recorder. Ball and Block add one; an
    // object made directly with CreateObject needs its own.
    static Recorder& Log(GameObject& object) { return *object.GetComponent<Recorder>(); }
    // Works for objects from Ball, or after a Rigidbody was added by hand; a plain Block has none
    // and the pointer would be null.
    static Rigidbody& Body(GameObject& object) { return *object.GetComponent<Rigidbody>(); }

    // The order matters: members are built from top to bottom and destroyed in reverse, so the
    // scene exists before the world that is given it and outlasts that world.
    Scene scene;
    PhysicsWorld physics{scene};
};

// --- Forces and motion ------------------------------------------------------------------------

struct ForceCase {
    ForceMode mode;
    float expectedVelocity;  // for a force of 50 on a mass of 2
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsTheModeSaysAndTheStepMovesWithIt) {
    GameObject& ball = Ball("ball", {0, 0, 0});
    Rigidbody& body = Body(ball);
    body.SetMass(2.0f);
    body.AddForce({0.0f, 50.0f, 4.0f}, GetParam().mode);
    const float expected = GetParam().expectedVelocity;
    // Checked before any frame has run: AddForce changes the velocity at once instead of waiting
    // for the next step.
    EXPECT_FLOAT_EQ(body.velocity().y, expected);
    EXPECT_FLOAT_EQ(body.velocity().z, expected * 4.0f / 50.0f);  // kept as a plain value

    Frames(1);
    // Still the same value after a step, so the force is not applied a second time.
    EXPECT_FLOAT_EQ(body.velocity().y, expected);
    EXPECT_NEAR(ball.position().y, expected * kStep, 1e-5f);
    EXPECT_FLOAT_EQ(body.velocity().z, expected * 4.0f / 50.0f);
}

// For 50 on a mass of 2, Force acts over one step and is divided by the mass, 50 * 0.02 / 2 = 0.5.
// Impulse is only divided by the mass, which gives 25, and VelocityChange ignores both and gives
// 50.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 50.0f * kStep / 2.0f},
                                           ForceCase{ForceMode::Impulse, 25.0f},
                                           ForceCase{ForceMode::VelocityChange, 50.0f}));

TEST_F(PhysicsTest, GravityPullsDynamicBodiesAlongMinusYScaledPerBody) {
    physics.SetGravity(PhysicsWorld::kDefaultGravity);
    GameObject& falling = Ball("falling", {0, 0, 0});
    // Placed 5 units to the side so that the falling ball cannot touch it.
    GameObject& floating = Ball("floating", {5, 0, 0});
    Body(floating).SetGravityScale(0.0f);
    Frames(10);
    // Ten steps each add gravity times the step: -9.81 * 10 * 0.02 = -1.962.
    EXPECT_NEAR(Body(falling).velocity().y, -9.81f * 10 * kStep, 1e-4f);
    EXPECT_LT(falling.position().y, -0.1f);
    EXPECT_EQ(floating.position().y, 0.0f);
}

TEST_F(PhysicsTest, CodeThatPlacesADynamicObjectMovesItsBody) {
    GameObject& ball = Ball("ball", {0, 0, 0}, {1, 0, 0});
    Frames(1);
    ball.SetPosition({10, 10, 0});
    Frames(1);
    // The step starts from the new place and the velocity survives the move: 10 plus one step at 1
    // unit a second.
    EXPECT_NEAR(ball.position().x, 10.0f + kStep, 1e-5f);
    EXPECT_NEAR(ball.position().y, 10.0f, 1e-5f);
}

TEST_F(PhysicsTest, SpinAboutZTurnsTheBodyAndSpinAboutXAndYOnlyTheLook) {
    GameObject& ball = Ball("ball", {0, 0, 0});
    Body(ball).SetAngularVelocity({1.0f, 2.0f, 3.0f});
    Frames(5);
    // Angular velocity is in radians a second while the object's angles are in degrees. About z, 3
    // * 5 * 0.02 = 0.3 radians, or about 17.2 degrees.
    const float degreesPerRadian = 180.0f / 3.14159265f;
    EXPECT_NEAR(ball.eulerAngles().z, 3.0f * 5 * kStep * degreesPerRadian, 1e-3f);
    EXPECT_NEAR(ball.eulerAngles().x, 1.0f * 5 * kStep * degreesPerRadian, 1e-3f);
    EXPECT_NEAR(ball.eulerAngles().y, 2.0f * 5 * kStep * degreesPerRadian, 1e-3f);
    EXPECT_EQ(ball.position(), Vector3(0, 0, 0));
}

// --- Contacts ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, SlowBallBouncesBackAndBothSidesHearOfTheContactOnce) {
    // 0.5 units a second is below the engine's default bounce threshold.
    GameObject& ball = Ball("ball", {0, 0, 0}, {0.5f, 0, 0});
    // The wall's face is at x = 1, so the ball touches it with its centre at 0.75, after 1.5
    // seconds or 75 frames. The other 75 frames bring it back, which would show a second contact
    // if there were one.
    GameObject& wall = Block("wall", {2, 0, 0}, {2, 2, 1});
    Frames(150);

    EXPECT_NEAR(Body(ball).velocity().x, -0.5f, 1e-3f);
    ASSERT_EQ(Log(ball).contacts.size(), 1u);
    ASSERT_EQ(Log(wall).contacts.size(), 1u);
    const Recorder::Contact& seenByBall = Log(ball).contacts[0];
    EXPECT_EQ(seenByBall.other, "wall");
    EXPECT_NEAR(seenByBall.point.x, 1.0f, 0.02f);
    EXPECT_NEAR(seenByBall.point.y, 0.0f, 0.02f);
    EXPECT_NEAR(seenByBall.normal.x, -1.0f, 1e-4f);  // from the wall towards the ball
    EXPECT_EQ(Log(wall).contacts[0].other, "ball");
    // The sign is reversed on the wall's side: each receiver gets a normal that points from the
    // other object towards itself.
    EXPECT_NEAR(Log(wall).contacts[0].normal.x, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, FastBulletDoesNotTunnelThroughAThinWall) {
    // At 90 units a second the ball covers 1.8 a step, so plain steps would end at 1.8 and 3.6 and
    // jump over a wall only 0.05 thick at x = 3.
    GameObject& ball = Ball("ball", {0, 0, 0}, {90, 0, 0}, 0.1f);
    Body(ball).SetBullet(true);
    Block("wall", {3, 0, 0}, {0.05f, 4, 1});
    Frames(10);
    EXPECT_LT(ball.position().x, 3.0f);
    EXPECT_LT(Body(ball).velocity().x, 0.0f);
}

TEST_F(PhysicsTest, SwitchingAColliderOffInAReportDropsItsOtherContactsOfTheSameStep) {
    // Two balls reach the chest in the same step; the first report switches the chest off.
    GameObject& chest = Block("chest", {0, 0, 0});
    // Both balls start 2 units out at equal speed, so each closes a gap of 1.25 and arrives in the
    // same step.
    GameObject& left = Ball("left", {-2, 0, 0}, {5, 0, 0});
    GameObject& right = Ball("right", {2, 0, 0}, {-5, 0, 0});
    Log(chest).onContact = [&chest](const ContactInfo&) {
        chest.GetComponent<BoxCollider>()->SetEnabled(false);
    };
    Frames(60);
    EXPECT_EQ(Log(chest).contacts.size(), 1u);
    // Summed because the test does not fix which ball is reported first; whichever it is, the
    // other must hear nothing.
    EXPECT_EQ(Log(left).contacts.size() + Log(right).contacts.size(), 1u);
}

enum class SwitchOff { DisableCollider, DeactivateObject, DestroyObject };

class SwitchedOffTest : public PhysicsTest, public ::testing::WithParamInterface<SwitchOff> {};

TEST_P(SwitchedOffTest, BallPassesThroughWithoutAnyReport) {
    GameObject& ball = Ball("ball", {0, 0, 0}, {5, 0, 0});
    GameObject& block = Block("block", {2, 0, 0});
    GameObject& zone = Block("zone", {4, 0, 0}, {1, 1, 1}, true);
    Frames(2);  // both built and simulated before they go
    switch (GetParam()) {
        case SwitchOff::DisableCollider:
            // Asking for the base type finds the BoxCollider that Block added.
            block.GetComponent<Collider>()->SetEnabled(false);
            zone.GetComponent<Collider>()->SetEnabled(false);
            break;
        case SwitchOff::DeactivateObject:
            block.SetActive(false);
            zone.SetActive(false);
            break;
        case SwitchOff::DestroyObject:
            scene.Destroy(block);
            scene.Destroy(zone);
            break;
    }
    // The ball covers 0.1 a frame, so 62 frames in all take it to about x = 6.2, past both the
    // block at 2 and the zone at 4.
    Frames(60);
    EXPECT_TRUE(Log(ball).contacts.empty());
    EXPECT_TRUE(Log(ball).triggers.empty());
    // An unchanged speed shows that nothing pushed the ball, which empty logs alone would not
    // prove.
    EXPECT_NEAR(Body(ball).velocity().x, 5.0f, 1e-5f);
    EXPECT_GT(ball.position().x, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchedOffTest,
                         ::testing::Values(SwitchOff::DisableCollider, SwitchOff::DeactivateObject,
                                           SwitchOff::DestroyObject));

TEST_F(PhysicsTest, ReenabledColliderStopsBallsAgain) {
    GameObject& block = Block("block", {2, 0, 0});
    // Switched off before the first frame, so a step passes without this collider and it is the
    // later enabling that has to bring it into the simulation.
    block.GetComponent<Collider>()->SetEnabled(false);
    Frames(1);
    block.GetComponent<Collider>()->SetEnabled(true);
    GameObject& ball = Ball("ball", {0, 0, 0}, {5, 0, 0});
    Frames(30);
    EXPECT_EQ(Log(ball).contacts.size(), 1u);
    EXPECT_LT(Body(ball).velocity().x, 0.0f);
}

struct LayerCase {
    bool ballsIgnoreEachOther;
    float expectedLeftVelocity;
};

class LayerTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerTest, BallsOnALayerThatMasksItselfPassThroughEachOther) {
    constexpr int kBallLayer = 3;
    GameObject& left = Ball("left", {-1, 0, 0}, {2, 0, 0});
    GameObject& right = Ball("right", {1, 0, 0}, {-2, 0, 0});
    if (GetParam().ballsIgnoreEachOther) {
        for (GameObject* ball : {&left, &right}) {
            auto* collider = ball->GetComponent<Collider>();
            collider->SetLayer(kBallLayer);
            // Clears bit 3 and keeps the rest: the balls still collide with every other layer, but
            // not with the one they are both on.
            collider->SetCollisionMask(Collider::kAllLayers & ~(1u << kBallLayer));
        }
    }
    // The gap between the balls is 1.5 and closes by 0.08 a frame, so they meet after about 19
    // frames and have time to separate again.
    Frames(40);
    EXPECT_NEAR(Body(left).velocity().x, GetParam().expectedLeftVelocity, 1e-3f);
    EXPECT_EQ(Log(left).contacts.size(), GetParam().ballsIgnoreEachOther ? 0u : 1u);
}

// Equal balls that meet head-on swap velocities, so the left one ends at -2. When they ignore each
// other it keeps its 2.
INSTANTIATE_TEST_SUITE_P(Masks, LayerTest,
                         ::testing::Values(LayerCase{false, -2.0f}, LayerCase{true, 2.0f}));

TEST_F(PhysicsTest, ReportsSkipObjectsDestroyedByAnEarlierReport) {
    // Whichever side hears of the contact first destroys the other, which then hears nothing.
    GameObject& ball = Ball("ball", {0, 0, 0}, {5, 0, 0});
    GameObject& block = Block("block", {2, 0, 0});
    int reports = 0;
    for (GameObject* object : {&ball, &block}) {
        // Both objects get the same hook, so the test holds whichever side is told first.
        Log(*object).onContact = [this, &reports](const ContactInfo& contact) {
            ++reports;
            scene.Destroy(*contact.otherObject());
        };
    }
    Frames(30);
    EXPECT_EQ(reports, 1);
    // Of two bodies one is left, so destroying an object also takes its body out of the world.
    EXPECT_EQ(physics.bodyCount(), 1u);
}

// --- Tween-moved bodies -----------------------------------------------------------------------

TEST_F(PhysicsTest, MovedBlockPushesTheBallItRunsInto) {
    GameObject& block = Block("block", {-2, 0, 0});
    GameObject& ball = Ball("ball", {0, 0, 0});
    // The faces meet after about 21 frames. The ball then leaves at twice the block's speed and
    // stays ahead of it, hence the single contact.
    for (int frame = 0; frame < 40; ++frame) {
        block.SetPosition(block.position() + Vector3{0.06f, 0, 0});  // 3 units a second
        Frames(1);
    }
    ASSERT_EQ(Log(ball).contacts.size(), 1u);
    EXPECT_NEAR(Body(ball).velocity().x, 6.0f, 0.1f);  // bounced off a wall moving at 3
}

TEST_F(PhysicsTest, PlacedBlockJumpsWithoutSweepingThroughWhatLiesBetween) {
    GameObject& block = Block("block", {-5, 0, 0});
    GameObject& ball = Ball("ball", {0, 0, 0});
    Frames(1);
    // Ten units in a single frame count as a placement. Taken as motion, this would sweep the
    // block through the ball at the origin, unlike the small shifts in the test above.
    block.SetPosition({5, 0, 0});
    Frames(1);
    EXPECT_TRUE(Log(ball).contacts.empty());
    EXPECT_EQ(Body(ball).velocity(), Vector3(0, 0, 0));
    EXPECT_EQ(physics.OverlapPoint({5, 0, 0}), block.GetComponent<Collider>());
}

// A body resting where its object stands is left alone until that object's world transform
// changes, which also happens through any ancestor, while the object itself keeps its values.
TEST_F(PhysicsTest, RestingBodyFollowsWhateverMovesItsObjectInTheWorld) {
    // One way of moving the child in the world, with the world position its collider must have one
    // frame later.
    struct Move {
        const char* what;
        std::function<void(GameObject& grand, GameObject& parent, GameObject& child)> act;
        Vector3 childAt;
    };
    const std::vector<Move> moves = {
        {"the child",
         [](GameObject&, GameObject&, GameObject& c) {
             c.SetLocalPosition({2, 0, 0});
         },
         {2, 0, 0}},
        {"the grandparent",
         [](GameObject& g, GameObject&, GameObject&) {
             // The child keeps its local (1, 0, 0), so lifting the grandparent by 5 puts it at (1,
             // 5, 0).
             g.SetPosition({0, 5, 0});
         },
         {1, 5, 0}},
        {"a turn of the parent",
         [](GameObject&, GameObject& p, GameObject&) {
             // A quarter turn about z carries the child's local (1, 0, 0) round to (0, 1, 0).
             p.SetLocalEulerAngles({0, 0, 90});
         },
         {0, 1, 0}},
        {"a scale of the parent",
         [](GameObject&, GameObject& p, GameObject&) {
             // The parent's scale stretches the child's offset from 1 to 3.
             p.SetLocalScale({3, 3, 3});
         },
         {3, 0, 0}},
        {"another parent",
         [this](GameObject&, GameObject&, GameObject& c) {
             GameObject& other = scene.CreateObject("other");
             other.SetPosition({-4, 0, 0});
             // Passing false keeps the local position instead of the world one, so the child lands
             // at -4 + 1 = -3.
             c.SetParent(&other, false);
         },
         {-3, 0, 0}},
    };
    // Every move is tried with a bare collider and again with a kinematic Rigidbody. The rounds
    // share one scene, so each has to clean up after itself.
    for (const bool kinematicBody : {false, true}) {
        for (const Move& move : moves) {
            SCOPED_TRACE(std::string(move.what) + (kinematicBody ? ", kinematic body" : ""));
            GameObject& grand = scene.CreateObject("grand");
            GameObject& parent = scene.CreateObject("parent", &grand);
            GameObject& child = scene.CreateObject("child", &parent);
            child.SetLocalPosition({1, 0, 0});
            auto& shape = child.AddComponent<CircleCollider>(0.25f);
            if (kinematicBody) {
                child.AddComponent<Rigidbody>().SetKinematic(true);
            }
            // Gives the body time to settle where the child stands, so that what follows tests
            // waking a resting body and not building a new one.
            Frames(3);
            ASSERT_EQ(physics.OverlapPoint({1, 0, 0}), &shape);
            move.act(grand, parent, child);
            Frames(1);
            EXPECT_EQ(physics.OverlapPoint(move.childAt), &shape);
            // The old place must be empty too; a copy left behind there would otherwise go
            // unnoticed.
            EXPECT_EQ(physics.OverlapPoint({1, 0, 0}), nullptr);
            scene.Destroy(grand);
            // After the last move the child hangs under another parent and no longer under grand,
            // so it is destroyed separately. The frame that follows clears (1, 0, 0) for the next
            // round.
            scene.Destroy(child);
            Frames(1);
        }
    }
}

TEST_F(PhysicsTest, BlockMovedThroughATriggerEntersItOnce) {
    GameObject& line = Block("line", {0, 0, 0}, {6, 0.5f, 1}, true);
    GameObject& block = Block("block", {0, -3, 0});
    // The block rises 6 units, from -3 to 3. It overlaps the line while its centre is between
    // -0.75 and 0.75, about 30 frames, yet each side may report only the entry.
    for (int frame = 0; frame < 120; ++frame) {
        block.SetPosition(block.position() + Vector3{0, 0.05f, 0});
        Frames(1);
    }
    EXPECT_GT(block.position().y, 2.5f);  // passed right through
    EXPECT_EQ(Log(line).triggers, std::vector<std::string>{"block"});
    EXPECT_EQ(Log(block).triggers, std::vector<std::string>{"line"});
    EXPECT_TRUE(Log(block).contacts.empty());
}

TEST_F(PhysicsTest, FallingBallEntersATriggerOnceAndIsNotStopped) {
    physics.SetGravity(PhysicsWorld::kDefaultGravity);
    GameObject& catcher = Block("catcher", {0, 0, 0}, {6, 1, 1}, true);
    GameObject& ball = Ball("ball", {0, 2, 0});
    // Two seconds of falling cover far more than the 4 units the check needs, so a ball held up by
    // the catcher would stand out.
    Frames(100);
    EXPECT_LT(ball.position().y, -2.0f);
    EXPECT_EQ(Log(catcher).triggers, std::vector<std::string>{"ball"});
    EXPECT_EQ(Log(ball).triggers, std::vector<std::string>{"catcher"});
}

TEST_F(PhysicsTest, TriggerThatDestroysWhatEntersIsTheOnlyOneToHearOfIt) {
    GameObject& catcher = Block("catcher", {2, 0, 0}, {1, 1, 1}, true);
    GameObject& ball = Ball("ball", {0, 0, 0}, {5, 0, 0});
    Log(catcher).onTrigger = [this](Collider& other) { scene.Destroy(other.gameObject()); };
    Recorder* ballLog = &Log(ball);
    // Kept outside the Recorder, because the ball and its components are gone by the time the
    // result is checked.
    bool ballHeard = false;
    ballLog->onTrigger = [&ballHeard](Collider&) { ballHeard = true; };
    Frames(30);
    EXPECT_EQ(Log(catcher).triggers.size(), 1u);
    EXPECT_FALSE(ballHeard);
    EXPECT_EQ(scene.Find("ball"), nullptr);
}

// Neither moves, so only the shapes tell the steps apart: a rebuilt shape may even reuse the
// address of the one it replaces.
TEST_F(PhysicsTest, StillBlockResizedOutOfATriggerAndBackEntersItAgain) {
    GameObject& zone = Block("zone", {0, 0, 0}, {1, 1, 1}, true);
    // The block's left edge is at 0.4 and the zone's right edge at 0.5, so they overlap by 0.1
    // from the start.
    GameObject& block = Block("block", {0.9f, 0, 0});
    auto& shape = *block.GetComponent<BoxCollider>();
    Frames(2);
    ASSERT_EQ(Log(zone).triggers, std::vector<std::string>{"block"});
    // At this size the left edge moves to 0.6, which is 0.1 clear of the zone.
    shape.SetSize({0.6f, 0.6f, 1});  // beside the zone now, but still within the engine's margin
    Frames(2);
    shape.SetSize({1, 1, 1});
    Frames(2);
    // The second entry shows that the shrink ended the first overlap, although neither object ever
    // moved.
    EXPECT_EQ(Log(zone).triggers, (std::vector<std::string>{"block", "block"}));
}

struct KinematicTouchCase {
    bool reports;
    std::size_t expectedReports;
};

class KinematicTouchTest : public PhysicsTest,
                           public ::testing::WithParamInterface<KinematicTouchCase> {};

TEST_P(KinematicTouchTest, TwoMovedCollidersTouchOnlyWhenOneAskedForIt) {
    GameObject& pickup = scene.CreateObject("pickup");
    // Neither object has a Rigidbody, and two such colliders report no contact unless one of them
    // has this flag. The block never sets it, so the pickup's flag alone decides.
    pickup.AddComponent<CircleCollider>(0.5f).SetReportsKinematicContacts(GetParam().reports);
    pickup.AddComponent<Recorder>();
    GameObject& block = Block("block", {-3, 0, 0});
    // The block moves from -3 to 0 and reaches the pickup's edge at x = -0.5 when its centre is at
    // -1. It then goes on into the pickup, which must not add further reports.
    for (int frame = 0; frame < 60; ++frame) {
        block.SetPosition(block.position() + Vector3{0.05f, 0, 0});
        Frames(1);
    }
    ASSERT_EQ(Log(pickup).contacts.size(), GetParam().expectedReports);
    ASSERT_EQ(Log(block).contacts.size(), GetParam().expectedReports);
    if (GetParam().reports) {
        EXPECT_EQ(Log(pickup).contacts[0].other, "block");
        // The tolerance is a little more than the 0.05 the block moves in a frame, since the touch
        // is noticed up to one move late.
        EXPECT_NEAR(Log(pickup).contacts[0].point.x, -0.5f, 0.06f);
        EXPECT_NEAR(Log(pickup).contacts[0].normal.x, 1.0f, 1e-4f);  // from the block
        EXPECT_NEAR(Log(block).contacts[0].normal.x, -1.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Flag, KinematicTouchTest,
                         ::testing::Values(KinematicTouchCase{true, 1},
                                           KinematicTouchCase{false, 0}));

// --- Building and removing bodies -------------------------------------------------------------

TEST(PhysicsWorldTest, AdoptsComponentsAddedBeforeItExisted) {
    Scene scene;
    GameObject& ball = scene.CreateObject("ball");
    ball.AddComponent<CircleCollider>();
    ball.AddComponent<Rigidbody>().SetVelocity({0, -1, 0});
    // Built after the components, unlike in the fixture, where the world always comes first. It
    // has to find what the scene already holds.
    PhysicsWorld physics(scene, {0, 0, 0});
    scene.Frame(kStep);
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_NEAR(ball.position().y, -kStep, 1e-6f);
}

TEST_F(PhysicsTest, RigidbodyAddedLaterTakesOverTheCollidersBody) {
    physics.SetGravity(PhysicsWorld::kDefaultGravity);
    GameObject& crate = Block("crate", {0, 0, 0});
    Frames(5);
    // A collider without a Rigidbody does not fall, even with gravity on.
    EXPECT_EQ(crate.position().y, 0.0f);
    crate.AddComponent<Rigidbody>();
    Frames(5);
    EXPECT_LT(crate.position().y, -0.01f);
    // Still one body: the Rigidbody takes over the one the collider had and does not add a second
    // beside it.
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_EQ(crate.GetComponent<Collider>()->attachedRigidbody(), crate.GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, RemovingTheRigidbodyAloneLeavesTheColliderInPlace) {
    GameObject& ball = Ball("ball", {0, 0, 0}, {1, 0, 0});
    Frames(2);
    // Destroys only the component; the ball and its collider stay in the scene.
    scene.Destroy(Body(ball));
    Frames(3);
    // Read only after frames have run, so the removal has taken effect. From here on the position
    // must stay exactly the same.
    const float x = ball.position().x;
    Frames(3);
    EXPECT_EQ(ball.position().x, x);
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_EQ(physics.OverlapPoint({x, 0, 0}), ball.GetComponent<Collider>());
}

TEST_F(PhysicsTest, MassSharesTheImpulseBetweenBodies) {
    // A heavy ball hitting a light one head-on, both perfectly bouncy.
    GameObject& heavy = Ball("heavy", {-1, 0, 0}, {2, 0, 0});
    GameObject& light = Ball("light", {1, 0, 0});
    // The light ball keeps its default mass, which the expected speeds take as 1. With u = 2 the
    // heavy ball ends at (3 - 1) / 4 * 2 = 1 and the light one at 2 * 3 / 4 * 2 = 3.
    Body(heavy).SetMass(3.0f);
    Frames(40);
    // Elastic collision: v1 = (m1 - m2) / (m1 + m2) * u, v2 = 2 m1 / (m1 + m2) * u.
    EXPECT_NEAR(Body(heavy).velocity().x, 1.0f, 1e-3f);
    EXPECT_NEAR(Body(light).velocity().x, 3.0f, 1e-3f);
}

TEST_F(PhysicsTest, BadSettingsAreRefusedWithAClearError) {
    GameObject& object = scene.CreateObject("object");
    auto& body = object.AddComponent<Rigidbody>();
    auto& box = object.AddComponent<BoxCollider>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each call must throw std::invalid_argument and leave the object usable, which the frames
    // after the loop check.
    const std::vector<std::function<void()>> refused = {
        [&] {
            box.SetSize({0, 1, 1});
        },
        [&] {
            box.SetSize({1, nan, 1});
        },
        [&] { object.AddComponent<CircleCollider>(0.0f); },
        [&] { box.SetLayer(16); },
        [&] { box.SetRestitution(-1.0f); },
        [&] { box.SetFriction(inf); },
        [&] { body.SetMass(0.0f); },
        [&] { body.SetMass(-2.0f); },
        [&] {
            body.SetVelocity({nan, 0, 0});
        },
        [&] {
            body.AddForce({0, inf, 0});
        },
        [&] { body.SetLinearDamping(-1.0f); },
    };
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_THROW(refused[i](), std::invalid_argument) << "case " << i;
    }
    Frames(2);  // what was accepted still builds and steps
    EXPECT_EQ(physics.bodyCount(), 1u);
}

TEST(PhysicsWorldTest, OneWorldPerScene) {
    Scene scene;
    PhysicsWorld physics(scene);
    EXPECT_THROW(PhysicsWorld second(scene), std::logic_error);
    // The failed second constructor must not take the first world's place or remove it from the
    // scene.
    EXPECT_EQ(PhysicsWorld::Find(scene), &physics);
}

TEST(PhysicsWorldTest, ComponentsOutliveTheWorldSafely) {
    Scene scene;
    GameObject& ball = scene.CreateObject("ball");
    {
        // This world ends with the inner braces, while the scene, the ball and its components live
        // on.
        PhysicsWorld physics(scene);
        ball.AddComponent<CircleCollider>();
        ball.AddComponent<Rigidbody>();
        scene.Frame(kStep);
    }
    // Removing the components now must not reach into the world that is gone.
    scene.Destroy(ball);
    scene.Frame(kStep);
    EXPECT_EQ(scene.Find("ball"), nullptr);
}

// --- Queries ----------------------------------------------------------------------------------

class PhysicsQueryTest : public PhysicsTest {
  protected:
    // Along y = 0 a cast from the origin meets the trigger "zone" from x = 0.75, "near" from 2.5
    // and "far" from 5.5. The disabled "round" surrounds the origin, where many casts start, and
    // the circle "post" hangs above "near" with its lowest point at 2.8.
    PhysicsQueryTest() {
        Block("zone", {1, 0, 0}, {0.5f, 4, 1}, true);
        Block("near", {3, 0, 0});
        Block("far", {6, 0, 0});
        Block("round", {0, 0, 0}).GetComponent<BoxCollider>()->SetEnabled(false);
        GameObject& post = scene.CreateObject("post");
        post.SetPosition({3, 3.3f, 0});
        post.AddComponent<CircleCollider>(0.5f);
        // Runs one frame so that the queries work on a world that has been stepped with these
        // colliders in it.
        Frames(1);
    }
};

TEST_F(PhysicsQueryTest, CircleCastFindsTheFirstSolidColliderAndWhereItTouches) {
    const auto hit = physics.CircleCast({0, 0, 0}, 0.25f, {1, 0, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "near");
    // The distance is how far the centre travels: the face at 2.5 less the radius of 0.25. The
    // point below lies on the face itself.
    EXPECT_NEAR(hit.distance, 2.25f, 0.02f);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);

    QueryFilter withTriggers;
    withTriggers.includeTriggers = true;
    EXPECT_EQ(physics.CircleCast({0, 0, 0}, 0.25f, {1, 0, 0}, 10.0f, withTriggers)
                  .collider->gameObject()
                  .name(),
              "zone");
    QueryFilter ignoringNear;
    // Leaves out this one collider, so the cast goes on through "near" to the next solid one.
    ignoringNear.ignore = hit.collider;
    EXPECT_EQ(physics.CircleCast({0, 0, 0}, 0.25f, {1, 0, 0}, 10.0f, ignoringNear)
                  .collider->gameObject()
                  .name(),
              "far");
    EXPECT_FALSE(physics.CircleCast({0, 0, 0}, 0.25f, {1, 0, 0}, 2.0f));  // too short
}

TEST_F(PhysicsQueryTest, CircleCastAgainstACircleGivesTheNormalBetweenTheCentres) {
    // Along y = 3 past the post at (3, 3.3): the centres meet 0.75 apart.
    const auto hit = physics.CircleCast({0, 3, 0}, 0.25f, {1, 0, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "post");
    // The centres touch at 0.25 + 0.5 = 0.75 apart with 0.3 of that in y, leaving about 0.687
    // along x. The circle therefore travels about 3 - 0.687 = 2.313.
    const float along = std::sqrt(0.75f * 0.75f - 0.3f * 0.3f);
    EXPECT_NEAR(hit.distance, 3.0f - along, 0.02f);
    EXPECT_NEAR(hit.normal.x, -along / 0.75f, 0.02f);
    EXPECT_NEAR(hit.normal.y, -0.3f / 0.75f, 0.02f);
    EXPECT_NEAR(Distance(hit.point, {3, 3.3f, 0}), 0.5f, 1e-3f);
}

// A path swept in short casts, as the aiming guide sweeps a ball's flight, must stop at the
// face it reaches whichever step ends just short of it: within the engine's skin around the
// box, too.
TEST_F(PhysicsQueryTest, CircleCastsInStepsStopAtTheFaceWhereverAStepEnds) {
    // A length in units, hiding the time step of the same name at the top of the file.
    constexpr float kStep = 0.32f;
    constexpr float kTouching = 2.25f;  // the centre of a 0.25 circle against "near" at x 2.5
    // Shifts the start by 0.0005 at a time, about 640 paths, so that step ends fall at closely
    // spaced distances from the face over a whole step.
    for (float phase = 0.0f; phase < kStep; phase += 0.0005f) {
        float x = kTouching - 4.0f * kStep - phase;
        platform::RaycastResult hit;
        // The face is four to five steps away, so eight are enough; the limit ends the loop if a
        // path goes through.
        for (int step = 0; step < 8 && !hit; ++step) {
            hit = physics.CircleCast({x, 0, 0}, 0.25f, {1, 0, 0}, kStep);
            if (!hit) {
                x += kStep;
            }
        }
        ASSERT_TRUE(hit) << "a path ending " << phase << " short of a step went through";
        EXPECT_EQ(hit.collider->gameObject().name(), "near");
        // x is where the successful cast began, so adding its distance gives the centre at the
        // touch.
        EXPECT_NEAR(x + hit.distance, kTouching, 0.015f) << phase;
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    }
    // Touching the face and moving away from it, or along it, finds nothing there.
    EXPECT_FALSE(physics.CircleCast({kTouching - 0.004f, 0, 0}, 0.25f, {-1, 0, 0}, 1.0f));
    EXPECT_FALSE(physics.CircleCast({kTouching, -0.3f, 0}, 0.25f, {0, 1, 0}, 0.6f));
}

// The engine's skin reaches past a box's own edge, and its cast stops within half a slop of
// it: a ball passing that close beside a box touches it, one just beyond does not. A ball
// starting within a slop outside the skin and moving in touches it where it stands. Casts
// must not skip a shape their path comes this close to.
TEST_F(PhysicsQueryTest, CircleCastsTouchABoxWithinItsSkin) {
    constexpr float kBeside = 0.5f + 0.25f;  // "near"'s half height and the circle's radius
    constexpr float kTouching = 2.25f;       // the circle's centre against "near"'s face x 2.5
    const CircleCaster caster(physics, 0.25f);
    // Makes the same cast both ways and compares the distances before handing back CircleCast's
    // result.
    const auto both = [&](Vector3 from, Vector3 heading, float length) {
        const auto cast = physics.CircleCast(from, 0.25f, heading, length);
        EXPECT_EQ(caster.Cast(from, heading, length).distance, cast.distance);
        return cast;
    };
    for (const float sign : {1.0f, -1.0f}) {
        // One start on each side of "near", heading towards it; with the two signs the circle
        // passes above and below the box in both directions.
        for (const float x : {1.5f, 4.5f}) {
            // With Box2D's usual slop of 0.005 the skin is 0.01 and half a slop adds 0.0025. An
            // offset of 0.012 is therefore inside the reach of 0.0125, and the 0.015 used below is
            // outside it.
            const Vector3 beside{x, sign * (kBeside + 0.012f), 0};
            const Vector3 heading{x < 3.0f ? 1.0f : -1.0f, 0, 0};
            const auto hit = both(beside, heading, 3.0f);
            ASSERT_TRUE(hit) << x << " " << sign;
            EXPECT_EQ(hit.collider->gameObject().name(), "near");
            EXPECT_TRUE(caster.Cast(beside, heading, 3.0f));
            const Vector3 past{x, sign * (kBeside + 0.015f), 0};
            EXPECT_FALSE(both(past, heading, 3.0f)) << x << " " << sign;
            EXPECT_FALSE(caster.Cast(past, heading, 3.0f));
        }
    }
    // Starts 0.014 short of touching, just within the skin plus one slop, 0.015, so the hit comes
    // without any travel.
    const auto start = both({kTouching - 0.014f, 0, 0}, {1, 0, 0}, 1.0f);
    ASSERT_TRUE(start);
    EXPECT_EQ(start.distance, 0.0f);
}

// The caster gathers the colliders once and looks only at those near each path; every cast
// must give what CircleCast gives: the same collider, distance, point and normal, for casts
// that miss, graze, start touching, or start beside a collider that moved since it was made.
TEST_F(PhysicsQueryTest, CircleCasterGivesWhatCircleCastGives) {
    // Turned so that the comparison also covers a box whose faces do not line up with the axes.
    scene.Find("far")->SetEulerAngles({0, 0, 30});
    GameObject& moved = Block("moved", {4.5f, -2.5f, 0});
    Frames(1);
    moved.SetPosition({4.58f, -2.47f, 0});  // the engine's box for it is now off centre
    Frames(1);

    QueryFilter withTriggers;
    withTriggers.includeTriggers = true;
    QueryFilter ignoringNear;
    ignoringNear.ignore = physics.CircleCast({0, 0, 0}, 0.25f, {1, 0, 0}, 10.0f).collider;
    int hits = 0;
    for (const QueryFilter& filter : {QueryFilter{}, withTriggers, ignoringNear}) {
        for (const float radius : {0.12f, 0.25f}) {
            // Radius and filter are fixed when a caster is made, so each pair of them needs its
            // own.
            const CircleCaster caster(physics, radius, filter);
            // The grid of starts, directions and two lengths makes over 300,000 casts, with starts
            // inside, beside and well away from the colliders.
            for (float x = -1.0f; x < 8.0f; x += 0.23f) {
                for (float y = -4.0f; y < 4.5f; y += 0.29f) {
                    for (float degrees = 0.0f; degrees < 360.0f; degrees += 17.0f) {
                        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
                        const Vector3 from{x, y, 0};
                        const Vector3 heading{std::cos(radians), std::sin(radians), 0};
                        for (const float length : {0.35f, 3.0f}) {
                            const auto expected =
                                physics.CircleCast(from, radius, heading, length, filter);
                            const auto cast = caster.Cast(from, heading, length);
                            // Uses ASSERT so that the first difference ends the test instead of
                            // repeating across the grid.
                            ASSERT_EQ(cast.hit, expected.hit) << x << " " << y << " " << degrees;
                            if (!expected) {
                                continue;
                            }
                            ++hits;
                            ASSERT_EQ(cast.collider, expected.collider);
                            // Compared without a tolerance: the caster must give the very same
                            // numbers, not merely close ones.
                            ASSERT_EQ(cast.distance, expected.distance);
                            ASSERT_EQ(cast.point, expected.point);
                            ASSERT_EQ(cast.normal, expected.normal);
                        }
                    }
                }
            }
        }
    }
    // Guards against a hollow pass: if nearly every cast missed, the loop would have compared
    // little more than the hit flags.
    EXPECT_GT(hits, 10000);
    EXPECT_FALSE(CircleCaster(physics, -1.0f).Cast({0, 0, 0}, {1, 0, 0}, 10.0f));
}

TEST_F(PhysicsQueryTest, CastsIgnoreWhatTheyStartInAndOddInput) {
    // Starts at the centre of "near", which is skipped for that reason, so "far" is the first hit.
    EXPECT_EQ(physics.CircleCast({3, 0, 0}, 0.1f, {1, 0, 0}, 10.0f).collider->gameObject().name(),
              "far");
    // No direction, a negative radius, no length and a NaN length each give a plain miss. The last
    // ray is well formed but points down from the origin, where nothing lies.
    EXPECT_FALSE(physics.CircleCast({0, 0, 0}, 0.25f, {0, 0, 0}, 10.0f));
    EXPECT_FALSE(physics.CircleCast({0, 0, 0}, -1.0f, {1, 0, 0}, 10.0f));
    EXPECT_FALSE(physics.CircleCast({0, 0, 0}, 0.25f, {1, 0, 0}, 0.0f));
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {1, 0, 0}, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, -1, 0}, 10.0f));
}

TEST_F(PhysicsQueryTest, RaycastAndOverlapsSeeOnlySimulatedSolidColliders) {
    const auto ray = physics.Raycast({0, 0, 0}, {2, 0, 0}, 10.0f);
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray.collider->gameObject().name(), "near");
    // The direction given has length 2, yet the distance is in world units, so it does not depend
    // on the direction's length.
    EXPECT_NEAR(ray.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(ray.normal.x, -1.0f, 1e-5f);

    EXPECT_EQ(physics.OverlapPoint({0, 0, 0}), nullptr);  // "round" is switched off
    EXPECT_EQ(physics.OverlapPoint({1, 1, 0}), nullptr);  // the zone is a trigger
    QueryFilter withTriggers;
    withTriggers.includeTriggers = true;
    EXPECT_EQ(physics.OverlapPoint({1, 1, 0}, withTriggers)->gameObject().name(), "zone");

    std::vector<Collider*> found;
    // The circle spans x from 3.3 to 5.7 and so reaches the edge of "near" at 3.5 and of "far" at
    // 5.5. The checks below also count on their order.
    physics.OverlapCircle({4.5f, 0, 0}, 1.2f, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->gameObject().name(), "near");
    EXPECT_EQ(found[1]->gameObject().name(), "far");
    QueryFilter noLayers;
    noLayers.layerMask = 0;
    // A mask of 0 matches no layer. The vector still holds two colliders from the call before, so
    // finding it empty shows that the call clears it first.
    physics.OverlapCircle({4.5f, 0, 0}, 1.2f, found, noLayers);
    EXPECT_TRUE(found.empty());
}

// --- Determinism ------------------------------------------------------------------------------

std::vector<float> RunField() {
    Scene scene;
    PhysicsWorld physics(scene);
    std::vector<GameObject*> balls;
    // Eight columns and five rows of blocks, from x = -4.5 to 4.6 and from y = -6 to 2.
    for (int i = 0; i < 40; ++i) {
        GameObject& block = scene.CreateObject("block");
        block.SetPosition({-4.5f + static_cast<float>(i % 8) * 1.3f,
                           -6.0f + static_cast<float>(i / 8) * 2.0f, 0});
        block.AddComponent<BoxCollider>(Vector3{0.9f, 0.9f, 1});
    }
    for (int i = 0; i < 20; ++i) {
        GameObject& ball = scene.CreateObject("ball");
        // All the balls start at one point above the blocks and differ only in their sideways
        // force, which runs from -400 to 360.
        ball.SetPosition({0, 8, 0});
        ball.AddComponent<CircleCollider>(0.15f);
        auto& body = ball.AddComponent<Rigidbody>();
        body.SetBullet(true);
        body.AddForce({static_cast<float>(i - 10) * 40.0f, -600.0f, 0});
        balls.push_back(&ball);
    }
    for (int frame = 0; frame < 300; ++frame) {
        scene.Frame(kStep);
    }
    std::vector<float> state;
    // The pointers are still good, since nothing in this scene is destroyed. Each ball gives three
    // numbers, 60 in all.
    for (GameObject* ball : balls) {
        state.push_back(ball->position().x);
        state.push_back(ball->position().y);
        state.push_back(ball->GetComponent<Rigidbody>()->velocity().x);
    }
    return state;
}

TEST(PhysicsWorldTest, SameSceneAndInputsGiveTheSameResultToTheBit) {
    // Each call builds its own scene and world, so the second run cannot inherit anything from the
    // first through them.
    const std::vector<float> first = RunField();
    const std::vector<float> second = RunField();
    // Must hold before the loop, which indexes both vectors by the length of the first.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Compares the bits because == on floats would accept 0.0 for -0.0 and would call two
        // equal NaNs different.
        EXPECT_EQ(platform::BitCast<std::uint32_t>(first[i]),
                  platform::BitCast<std::uint32_t>(second[i]))
            << "value " << i;
    }
}

}  // namespace
