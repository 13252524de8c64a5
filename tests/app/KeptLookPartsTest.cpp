// Live parts of the field's looks (the laser's flicker and pulses, a block's hit flash, the
// aiming guide's dots) are copied from kept pictures of their parts: they must look as they do
// painted afresh, and a part seen again must not be painted again.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "looks/Looks.h"
#include "looks/TrajectoryGuide.h"
#include "platform/render/Camera.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/PainterRegistry.h"
#include "platform/render/PictureCache.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Viewport.h"

namespace skyvolley {
namespace {

using platform::Color;
using platform::Paint;

// The software drawing at the size the drawing benchmarks use.
class KeptLookPartsTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    void SetUp() override {
        std::string error;
        target = platform::OffscreenTarget::Create(kWidth, kHeight, error);
        ASSERT_NE(target, nullptr) << error;
        renderer = std::make_unique<platform::Renderer2D>(target->renderer());
        pictures = std::make_unique<platform::PictureCache>(target->renderer());
        looks::RegisterLooks(painters);
    }

    std::vector<std::uint8_t> Frame(const std::function<void()>& draw) {
        renderer->BeginFrame(platform::Viewport(kWidth, kHeight), Color::Black());
        renderer->FillRect({0, 0, platform::kReferenceWidth, platform::kReferenceHeight},
                           Color{0.25f, 0.45f, 0.3f, 1.0f});
        draw();
        std::string error;
        EXPECT_TRUE(renderer->EndFrame(error)) << error;
        pictures->EndFrame();
        std::vector<std::uint8_t> pixels;
        EXPECT_TRUE(target->ReadPixels(pixels, error)) << error;
        return pixels;
    }

    // The look's still and live parts painted afresh; an upright still part keeps to the
    // screen, as the picture cache keeps it.
    void DrawAfresh(const Paint& paint) {
        const platform::Look* look = painters.Find(paint.key);
        ASSERT_NE(look, nullptr) << paint.key;
        if (look->still) {
            renderer->Save();
            if (look->upright) {
                renderer->Rotate(-paint.spin.z);
            }
            look->still(*renderer, paint);
            renderer->Restore();
        }
        if (look->live) {
            look->live(*renderer, paint);
        }
    }

    // The mean channel difference and the share of pixels any channel of which is more than a
    // faint edge's rounding apart.
    static void ExpectAlike(const std::vector<std::uint8_t>& a,
                            const std::vector<std::uint8_t>& b) {
        ASSERT_EQ(a.size(), b.size());
        double total = 0.0;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < a.size(); i += 4) {
            int worst = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                const int difference = std::abs(int{a[i + c]} - int{b[i + c]});
                worst = std::max(worst, difference);
                total += difference;
            }
            differing += worst > 24 ? 1 : 0;
        }
        const double pixels = static_cast<double>(a.size() / 4);
        EXPECT_LT(total / (pixels * 3.0), 0.1);
        // Whole-pixel places: a dot lands up to half a pixel from where it was painted.
        EXPECT_LT(static_cast<double>(differing) / pixels, 0.002);
    }

    std::unique_ptr<platform::OffscreenTarget> target;
    std::unique_ptr<platform::Renderer2D> renderer;
    std::unique_ptr<platform::PictureCache> pictures;
    platform::PainterRegistry painters;
};

TEST_F(KeptLookPartsTest, LaserBlockFlashAndBallLookAsPaintedAfreshAndAreNotPaintedAgain) {
    struct Case {
        const char* key;
        platform::UiVector size;
        double time;
        float flash;
        platform::Vector3 spin;  // a ball's seam rolls and turns with it
    };
    for (const Case& c : {Case{"laser.red", {960.0f, 8.0f}, 0.2625, 0.0f, {}},
                          Case{"laser.danger", {960.0f, 8.0f}, 0.225, 0.0f, {}},
                          Case{"block.band3", {130.0f, 130.0f}, 0.0, 0.6f, {}},
                          Case{"ball.ember", {44.0f, 44.0f}, 0.0, 0.0f, {35.0f, -60.0f, 123.0f}}}) {
        SCOPED_TRACE(c.key);
        Paint paint;
        paint.key = c.key;
        paint.size = c.size;
        paint.time = c.time;
        paint.flash = c.flash;
        paint.spin = c.spin;
        paint.velocity = {300.0f, -500.0f};
        paint.world = true;
        const auto draw = [&](bool keep) {
            renderer->Save();
            renderer->Translate({540.0f, 700.0f});
            renderer->Rotate(c.spin.z);  // the world's drawing turns a look with its object
            if (keep) {
                const platform::Look* look = painters.Find(paint.key);
                ASSERT_NE(look, nullptr);
                pictures->Draw(*renderer, *look, paint);
            } else {
                DrawAfresh(paint);
            }
            renderer->Restore();
        };
        const std::vector<std::uint8_t> afresh = Frame([&] { draw(false); });
        const std::vector<std::uint8_t> kept = Frame([&] { draw(true); });
        ExpectAlike(afresh, kept);
        const std::size_t painted = pictures->paintCount();
        EXPECT_GT(painted, 0u);
        Frame([&] { draw(true); });
        EXPECT_EQ(pictures->paintCount(), painted);
    }
}

TEST_F(KeptLookPartsTest, AimingGuideLooksAsPaintedAfreshAndIsNotPaintedAgain) {
    TrajectoryPath path;
    for (int i = 0; i <= 40; ++i) {
        const float s = static_cast<float>(i) * 0.2f;
        path.points.push_back({-1.0f + s * 0.3f, -4.0f + s, 0.0f});
    }
    path.length = 8.0f * std::sqrt(1.0f + 0.09f);
    path.hit = true;
    path.hitCenter = path.points.back();
    const platform::Camera camera({0.0f, 0.0f, 0.0f}, 100.0f);
    const auto draw = [&](platform::PictureCache* cache) {
        DrawTrajectory(*renderer, camera, path, 0.25f, 2.0, cache);
    };
    const std::vector<std::uint8_t> afresh = Frame([&] { draw(nullptr); });
    const std::vector<std::uint8_t> kept = Frame([&] { draw(pictures.get()); });
    ExpectAlike(afresh, kept);
    const std::size_t painted = pictures->paintCount();
    EXPECT_GT(painted, 0u);
    Frame([&] { draw(pictures.get()); });
    EXPECT_EQ(pictures->paintCount(), painted);
}

}  // namespace
}  // namespace skyvolley
