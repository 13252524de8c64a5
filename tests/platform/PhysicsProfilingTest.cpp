#include "platform/PhysicsProfiling.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

// Box2D's own calls must reach the silent timer: a busy world's profile reads zero. With the
// library's clock in use a few hundred falling bodies take measurable time every step.
TEST(PhysicsProfilingTest, BoxTwoDStepsWithoutReadingTheClock) {
    platform::KeepPhysicsTimersSilent();
    b2World world({0.0f, -10.0f});
    b2BodyDef ground;
    b2PolygonShape floor;
    floor.SetAsBox(50.0f, 1.0f);
    world.CreateBody(&ground)->CreateFixture(&floor, 0.0f);
    b2CircleShape ball;
    ball.m_radius = 0.25f;
    for (int i = 0; i < 300; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.bullet = true;
        def.position.Set(static_cast<float>(i % 30) - 15.0f, 2.0f + static_cast<float>(i / 30));
        world.CreateBody(&def)->CreateFixture(&ball, 1.0f);
    }
    float profiled = 0.0f;
    for (int step = 0; step < 60; ++step) {
        world.Step(1.0f / 60.0f, 8, 3);
        const b2Profile& profile = world.GetProfile();
        profiled += profile.step + profile.collide + profile.solve + profile.solveTOI;
    }
    EXPECT_EQ(profiled, 0.0f);
}

}  // namespace
