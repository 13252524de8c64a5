#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DefaultContent.h"
#include "app/DrawingSurface.h"
#include "app/GameContent.h"
#include "app/GameScene.h"
#include "flow/ClassWideState.h"
#include "flow/GameManager.h"
#include "looks/Looks.h"
#include "looks/SceneRenderer.h"
#include "looks/TrajectoryGuide.h"
#include "platform/Collider.h"
#include "platform/PhysicsWorld.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/TempPrefs.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "playfield/Control.h"
#include "progression/MapManager.h"
#include "progression/SkillManager.h"
#include "services/AdManager.h"
#include "services/Analytics.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace skyvolley {
namespace {

using looks::BandFaceAt;
using looks::BandLabelColor;
using looks::ContrastRatio;
using looks::kBandCount;
using looks::RelativeLuminance;

constexpr float kFrame = 1.0f / 60.0f;

// The bands must be told apart by lightness alone: each one clearly darker than the last,
// from a light first band to a dark last one.
TEST(BlockBandsTest, GetDarkerStepByStepFromLightToDark) {
    EXPECT_GT(RelativeLuminance(looks::BandFace(0)), 0.6f);
    EXPECT_LT(RelativeLuminance(looks::BandFace(kBandCount - 1)), 0.05f);
    for (int band = 1; band < kBandCount; ++band) {
        const float lighter = RelativeLuminance(looks::BandFace(band - 1));
        const float darker = RelativeLuminance(looks::BandFace(band));
        EXPECT_LT(darker, lighter) << "band " << band;
        EXPECT_GE(ContrastRatio(looks::BandFace(band - 1), looks::BandFace(band)), 1.25f)
            << "bands " << band - 1 << " and " << band << " are too close in lightness";
    }
}

TEST(BlockBandsTest, HpNumberIsLegibleOnEveryBand) {
    for (int band = 0; band < kBandCount; ++band) {
        for (float t = looks::kLabelTopT; t <= looks::kLabelBottomT + 1e-4f; t += 0.05f) {
            EXPECT_GE(ContrastRatio(BandLabelColor(band), BandFaceAt(band, t)), 4.5f)
                << "band " << band << " at height " << t;
        }
    }
    EXPECT_EQ(looks::BandMaterial(3), "block.band3");
    EXPECT_EQ(looks::BandMaterial(42), "block.band8");
}

TEST(ContrastRatioTest, MatchesTheWcagFigures) {
    EXPECT_NEAR(ContrastRatio(platform::Color::White(), platform::Color::Black()), 21.0f, 0.01f);
    EXPECT_NEAR(
        ContrastRatio(platform::Color::FromBytes(0x77, 0x77, 0x77), platform::Color::White()),
        4.48f, 0.01f);
}

// A field with one box whose top is at y = 0, lying across x from -2 to 2.
class TrajectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::GameObject& floor = scene.CreateObject("Floor");
        floor.SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<platform::BoxCollider>(platform::Vector3{4.0f, 1.0f, 1.0f});
        scene.Frame(0.02f);  // the physics builds the box's body in its step
    }

    platform::Scene scene;
    std::unique_ptr<platform::PhysicsWorld> physics =
        std::make_unique<platform::PhysicsWorld>(scene, platform::Vector3{0.0f, -9.81f, 0.0f});
};

TEST_F(TrajectoryTest, FallsUnderGravityAndStopsAtTheFirstCollider) {
    TrajectoryLaunch launch;
    launch.origin = {-1.0f, 5.0f, 0.0f};
    launch.direction = {1.0f, 0.0f, 0.0f};
    launch.speed = 2.0f;
    launch.radius = 0.1f;
    const TrajectoryPath path = TraceTrajectory(*physics, launch);
    ASSERT_TRUE(path.hit);
    // The ball comes to rest on the box: its centre one radius above the top.
    EXPECT_NEAR(path.hitCenter.y, 0.1f, 0.02f);
    EXPECT_NEAR(path.hitNormal.y, 1.0f, 1e-3f);
    // Dropping 4.9 units takes about a second, which carries it about 2 units along.
    EXPECT_NEAR(path.hitCenter.x, 1.0f, 0.1f);
    // On the way the path keeps to the parabola of the throw.
    for (const platform::Vector3& point : path.points) {
        const float t = (point.x - launch.origin.x) / launch.speed;
        EXPECT_NEAR(point.y, 5.0f - 0.5f * 9.81f * t * t, 0.12f);
    }
}

TEST_F(TrajectoryTest, EndsAtItsLengthWhenNothingIsInTheWay) {
    TrajectoryLaunch launch;
    launch.origin = {5.0f, 5.0f, 0.0f};  // beside the box, falling past it
    launch.direction = {0.0f, 1.0f, 0.0f};
    launch.speed = 3.0f;
    launch.maxSpeed = 5.0f;
    launch.maxLength = 6.0f;
    const TrajectoryPath path = TraceTrajectory(*physics, launch);
    EXPECT_FALSE(path.hit);
    EXPECT_NEAR(path.length, 6.0f, 0.15f);
    for (std::size_t i = 1; i < path.points.size(); ++i) {
        // Capped as the balls cap themselves, after the step: no step covers more than the cap
        // and one step's gravity allow.
        EXPECT_LE(platform::Distance(path.points[i - 1], path.points[i]),
                  (5.0f + 9.81f * 0.02f) * 0.02f + 1e-4f);
    }
}

// The game scene as it launches, with a fresh player record.
class SceneRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        skyvolley::ResetClassWideState();
        platform::Random::Seed(7);
        content = test_support::DefaultContent();
        game = std::make_unique<GameScene>(content, SceneSwitches{});
        Frames(3);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            game->Frame(kFrame);
        }
    }

    bool Press(std::string_view handler) {
        platform::Button* button = game->ui().FindButton(handler);
        return button != nullptr && button->Press();
    }

    test_support::TempPrefs prefs;
    GameContent content;
    std::unique_ptr<GameScene> game;
};

TEST_F(SceneRenderTest, ScreenshotIsAPngOfTheSizeAskedWithAPicture) {
    const std::filesystem::path file = prefs.Dir() / "start.png";
    std::string error;
    ASSERT_TRUE(SaveScreenshot(*game, file, 270, 480, error)) << error;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(width, 270);
    EXPECT_EQ(height, 480);
    std::size_t differing = 0;
    for (int i = 1; i < width * height; ++i) {
        differing += std::memcmp(pixels + 4 * i, pixels, 4) != 0 ? 1 : 0;
    }
    stbi_image_free(pixels);
    EXPECT_GT(differing, static_cast<std::size_t>(width * height / 2));
}

TEST_F(SceneRenderTest, ScreenshotOfABadSizeOrPlaceSaysWhy) {
    std::string error;
    EXPECT_FALSE(SaveScreenshot(*game, prefs.Dir() / "shot.png", 0, 480, error));
    EXPECT_NE(error.find("0x480"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(SaveScreenshot(*game, prefs.Dir() / "missing" / "shot.png", 90, 160, error));
    EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
}

// Every picture the scene asks for has a look: the menus, a game with its volley, the pause,
// the in-game panels and the end screen.
TEST_F(SceneRenderTest, EveryScreenOfTheGameHasItsLooks) {
    std::string error;
    auto target = platform::OffscreenTarget::Create(108, 192, error);
    ASSERT_NE(target, nullptr) << error;
    auto renderer = SceneRenderer::Create(target->renderer(), error);
    ASSERT_NE(renderer, nullptr) << error;
    const auto draw = [&] { ASSERT_TRUE(renderer->Draw(*game, 108, 192, error)) << error; };
    draw();
    for (std::string_view handler : {"SettingsPanelActivation", "SettingsBackButton", "SkinsButton",
                                     "SkinsBackButton", "ShopPanelActivation"}) {
        ASSERT_TRUE(Press(handler)) << handler;
        Frames(2);
        draw();
    }
    game->gameManager->StartPanelActivation();
    ASSERT_TRUE(Press("StartButton"));
    for (int frame = 0; frame < 240 && !game->control->canShoot; ++frame) {
        Frames(1);
    }
    draw();
    game->touches().Down(540.0f, 1000.0f);
    game->touches().Up();
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        draw();  // balls, hits, bursts, gems and coins as they come
    }
    for (std::string_view handler : {"PauseButton", "ResumeButton"}) {
        ASSERT_TRUE(Press(handler)) << handler;
        Frames(12);
        draw();
    }
    game->gameManager->InGameSkillsButton();
    draw();
    game->gameManager->InGameMapButton();
    draw();
    game->gameManager->EndPanelActivation();
    Frames(2);
    draw();
    EXPECT_EQ(renderer->MissingLooks(), std::vector<std::string>{});
}

TEST(DrawingSurfaceTest, CapsTheLongerSideKeepingTheShape) {
    using Size = DrawingSurface::Size;
    const std::pair<Size, Size> cases[] = {
        {{1080, 1920}, {1080, 1920}},  {{4096, 4096}, {4096, 4096}}, {{32767, 32767}, {4096, 4096}},
        {{16384, 9216}, {4096, 2304}}, {{2000, 32767}, {250, 4096}}, {{32767, 1}, {4096, 1}},
    };
    for (const auto& [output, drawn] : cases) {
        EXPECT_EQ(DrawingSurface::Capped(output), drawn) << output.width << "x" << output.height;
    }
}

// A window larger than the cap is drawn on a canvas of the cap's size, scaled up to fill it.
TEST_F(SceneRenderTest, AnOutputPastTheCapIsDrawnOnACappedCanvasScaledUp) {
    std::string error;
    auto target = platform::OffscreenTarget::Create(2340, 4160, error);
    ASSERT_NE(target, nullptr) << error;
    auto renderer = SceneRenderer::Create(target->renderer(), error);
    ASSERT_NE(renderer, nullptr) << error;
    DrawingSurface surface(target->renderer());

    ASSERT_TRUE(surface.Draw(*renderer, *game, {2340, 4160}, error)) << error;
    EXPECT_EQ(surface.canvasSize(), (DrawingSurface::Size{2304, 4096}));
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(target->ReadPixels(rgba, error)) << error;
    // The picture reaches the foot of the window: the canvas filled it, scaled up.
    const auto pixel = [&rgba](int x, int y) {
        const std::size_t at =
            (static_cast<std::size_t>(y) * 2340 + static_cast<std::size_t>(x)) * 4;
        return std::vector<std::uint8_t>(rgba.begin() + static_cast<long>(at),
                                         rgba.begin() + static_cast<long>(at) + 4);
    };
    EXPECT_NE(pixel(1170, 4150), std::vector<std::uint8_t>(4, 0));
    EXPECT_NE(pixel(1170, 4150), pixel(1170, 10)) << "one colour from top to foot: nothing drawn";

    ASSERT_TRUE(surface.Draw(*renderer, *game, {300, 480}, error)) << error;
    EXPECT_EQ(surface.canvasSize(), DrawingSurface::Size{}) << "a usual size needs no canvas";
}

// Drawing reads the scene and nothing else: a game drawn every frame plays as one never drawn.
TEST_F(SceneRenderTest, DrawingLeavesTheGameAsItIs) {
    const auto play = [&](bool drawn) {
        SetUp();
        std::string error;
        auto target = platform::OffscreenTarget::Create(54, 96, error);
        auto renderer = SceneRenderer::Create(target->renderer(), error);
        EXPECT_TRUE(Press("StartButton"));
        std::vector<float> trace;
        for (int frame = 0; frame < 420; ++frame) {
            if (frame == 90 || frame == 250) {
                game->touches().Down(300.0f + frame, 1000.0f);
                game->touches().Move(200.0f, 1000.0f);
                game->touches().Up();
            }
            Frames(1);
            if (drawn) {
                renderer->Draw(*game, 54, 96, error);
            }
        }
        for (const platform::GameObject* child : game->gameObjectPool->children()) {
            trace.push_back(child->position().x);
            trace.push_back(child->position().y);
        }
        trace.push_back(static_cast<float>(platform::Random::Range(0, 1000000)));
        return trace;
    };
    const std::vector<float> quiet = play(false);
    const std::vector<float> drawn = play(true);
    EXPECT_GT(quiet.size(), 1u);
    EXPECT_EQ(quiet, drawn);
}

}  // namespace
}  // namespace skyvolley
