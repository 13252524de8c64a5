#include "platform/render/Viewport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/Camera.h"

namespace platform {
namespace {

struct WindowCase {
    int width;
    int height;
};

class LetterboxTest : public ::testing::TestWithParam<WindowCase> {};

// Whatever the window's shape, the reference screen keeps its shape, fills one direction, is
// centred (bars differ by a pixel at most) and never spills out of the output.
TEST_P(LetterboxTest, FitsCentredAndKeepsTheShape) {
    const Viewport viewport(GetParam().width, GetParam().height);
    // A window of no size (minimised) counts as one pixel.
    const WindowCase window{viewport.outputWidth(), viewport.outputHeight()};
    EXPECT_GE(window.width, 1);
    EXPECT_GE(window.height, 1);
    const PixelRect area = viewport.area();

    EXPECT_GE(area.x, 0);
    EXPECT_GE(area.y, 0);
    EXPECT_LE(area.x + area.width, window.width);
    EXPECT_LE(area.y + area.height, window.height);
    const bool fillsWidth = area.width == window.width;
    const bool fillsHeight = area.height == window.height;
    EXPECT_TRUE(fillsWidth || fillsHeight);
    EXPECT_LE(std::abs(area.x - (window.width - area.x - area.width)), 1);
    EXPECT_LE(std::abs(area.y - (window.height - area.y - area.height)), 1);
    const float aspect = static_cast<float>(area.width) / static_cast<float>(area.height);
    EXPECT_NEAR(aspect, kReferenceWidth / kReferenceHeight, 2.0f / static_cast<float>(area.height));
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest,
                         ::testing::Values(WindowCase{1080, 1920}, WindowCase{540, 960},
                                           WindowCase{1200, 800}, WindowCase{801, 1999},
                                           WindowCase{333, 1001}, WindowCase{2561, 1441},
                                           WindowCase{1, 1}, WindowCase{0, -5}));

TEST(ViewportTest, MapsReferencePointsToOutputAndBack) {
    const Viewport viewport(1201, 799);
    EXPECT_FLOAT_EQ(viewport.scale(), 799.0f / 1920.0f);
    const UiVector topLeft = viewport.ToOutput({0.0f, 0.0f});
    EXPECT_FLOAT_EQ(topLeft.y, 0.0f);
    EXPECT_FLOAT_EQ(topLeft.x, (1201.0f - 1080.0f * viewport.scale()) * 0.5f);
    for (const UiVector point : {UiVector{0, 0}, UiVector{1080, 1920}, UiVector{540.5f, 13.25f}}) {
        const UiVector back = viewport.ToReference(viewport.ToOutput(point));
        EXPECT_NEAR(back.x, point.x, 1e-3f);
        EXPECT_NEAR(back.y, point.y, 1e-3f);
    }
    // A point in a bar lies outside the reference screen.
    EXPECT_LT(viewport.ToReference({0.0f, 400.0f}).x, 0.0f);
}

TEST(CameraTest, PutsTheViewCentreMidScreenWithYUp) {
    const Camera camera({0.0f, 1.0f, 0.0f}, 100.0f);
    const UiVector centre = camera.WorldToScreen({0.0f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(centre.x, 540.0f);
    EXPECT_FLOAT_EQ(centre.y, 960.0f);
    // One unit up in the world is 100 pixels up (smaller y) on the screen.
    EXPECT_FLOAT_EQ(camera.WorldToScreen({1.0f, 2.0f, 0.0f}).x, 640.0f);
    EXPECT_FLOAT_EQ(camera.WorldToScreen({1.0f, 2.0f, 0.0f}).y, 860.0f);
    const Vector3 world{-3.75f, 8.6f, 0.0f};
    const Vector3 back = camera.ScreenToWorld(camera.WorldToScreen(world));
    EXPECT_NEAR(back.x, world.x, 1e-4f);
    EXPECT_NEAR(back.y, world.y, 1e-4f);
}

}  // namespace
}  // namespace platform
