#include "platform/render/PictureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/OffscreenTarget.h"
#include "platform/render/Viewport.h"

namespace platform {
namespace {

// A picture 0.1 the reference size: one output pixel is ten reference pixels.
class PictureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        target = OffscreenTarget::Create(108, 192, error);
        ASSERT_NE(target, nullptr) << error;
        renderer = std::make_unique<Renderer2D>(target->renderer());
        cache = std::make_unique<PictureCache>(target->renderer());
        look.still = [this](Renderer2D& r, const Paint& paint) {
            ++painted;
            // Soft edges and half-transparent parts: what a picture must keep exactly.
            r.FillRoundedRect(paint.bounds(), 120.0f, Color{1.0f, 0.2f, 0.1f, 0.5f});
            r.Glow({0, 0}, 300.0f, Color{0.2f, 0.4f, 1.0f, 0.8f});
        };
        look.bleed = 0.2f;
    }

    std::vector<std::uint8_t> Frame(const std::function<void()>& draw) {
        renderer->BeginFrame(Viewport(108, 192), Color::White());
        renderer->FillRect({0, 0, 1080, 1920}, Color{0.9f, 0.9f, 0.3f, 1.0f});
        renderer->Save();
        renderer->Translate({540.0f, 960.0f});
        draw();
        renderer->Restore();
        std::string error;
        EXPECT_TRUE(renderer->EndFrame(error)) << error;
        cache->EndFrame();
        std::vector<std::uint8_t> pixels;
        EXPECT_TRUE(target->ReadPixels(pixels, error)) << error;
        return pixels;
    }

    Paint Sized() const {
        Paint paint;
        paint.key = "thing";
        paint.size = {600.0f, 400.0f};
        return paint;
    }

    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<Renderer2D> renderer;
    std::unique_ptr<PictureCache> cache;
    Look look;
    int painted = 0;
};

TEST_F(PictureCacheTest, LooksTheSameAsPaintingDirectly) {
    const Paint paint = Sized();
    const std::vector<std::uint8_t> direct = Frame([&] { look.still(*renderer, paint); });
    painted = 0;
    const std::vector<std::uint8_t> kept = Frame([&] { cache->Draw(*renderer, look, paint); });
    ASSERT_EQ(painted, 1);
    // Only 8-bit rounding apart: faint pixels (a glow's rim) keep their colour less exactly.
    int worst = 0;
    double total = 0.0;
    for (std::size_t i = 0; i < direct.size(); ++i) {
        const int difference = std::abs(int{direct[i]} - int{kept[i]});
        worst = std::max(worst, difference);
        total += difference;
    }
    EXPECT_LE(worst, 8);
    EXPECT_LT(total / static_cast<double>(direct.size()), 0.5);
}

// A tile's opaque face is copied without blending, its soft rim and shadow blended around it:
// the picture lands as one blended copy of it would.
TEST_F(PictureCacheTest, CopiesAnOpaqueFaceApartFromItsSoftFrameUnchanged) {
    Look tile;
    tile.still = [](Renderer2D& r, const Paint& paint) {
        r.Shadow(paint.bounds(), 80.0f, 60.0f, Color{0.0f, 0.0f, 0.0f, 0.5f});
        r.FillRoundedRect(paint.bounds(), 80.0f, Color{0.2f, 0.5f, 0.9f, 1.0f});
        r.FillRect({-200.0f, -300.0f, 400.0f, 600.0f}, Color{1.0f, 1.0f, 1.0f, 0.4f});
    };
    tile.bleed = 0.1f;
    Paint paint = Sized();
    paint.size = {800.0f, 1400.0f};
    const std::vector<std::uint8_t> direct = Frame([&] { tile.still(*renderer, paint); });
    Frame([&] { cache->Draw(*renderer, tile, paint); });  // painted
    const std::vector<std::uint8_t> kept = Frame([&] { cache->Draw(*renderer, tile, paint); });
    EXPECT_GE(renderer->drawCalls(), 5u);  // the frame's four sides and the core
    int worst = 0;
    for (std::size_t i = 0; i < direct.size(); ++i) {
        worst = std::max(worst, std::abs(int{direct[i]} - int{kept[i]}));
    }
    EXPECT_LE(worst, 8);
}

TEST_F(PictureCacheTest, PaintsEachStateOnceAndFollowsChanges) {
    Paint paint = Sized();
    for (int frame = 0; frame < 3; ++frame) {
        Frame([&] { cache->Draw(*renderer, look, paint); });
    }
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(cache->paintCount(), 1u);

    paint.pressed = true;  // another state is another picture
    Frame([&] { cache->Draw(*renderer, look, paint); });
    paint.pressed = false;
    Frame([&] {
        renderer->Scale(2.0f);  // and so is another size on the output
        cache->Draw(*renderer, look, paint);
    });
    EXPECT_EQ(painted, 3);
    Frame([&] { cache->Draw(*renderer, look, paint); });
    EXPECT_EQ(painted, 3);
    EXPECT_EQ(cache->size(), 3u);

    // Time and seeds are not part of a still picture.
    paint.time = 42.0;
    paint.seed = 7;
    Frame([&] { cache->Draw(*renderer, look, paint); });
    EXPECT_EQ(painted, 3);
}

TEST_F(PictureCacheTest, LetsOldPicturesGoBeyondItsBudget) {
    PictureCache small(target->renderer(), 100 * 100);
    Paint paint = Sized();
    for (int i = 0; i < 5; ++i) {
        paint.tint.r = 0.1f * static_cast<float>(i);
        Frame([&] { small.Draw(*renderer, look, paint); });
    }
    EXPECT_LE(small.pixels(), 100u * 100u);
    EXPECT_GE(small.size(), 1u);
    small.EndFrame();
}

// Something growing frame after frame is painted directly; once it keeps its size it is kept.
TEST_F(PictureCacheTest, PaintsAGrowingLookDirectlyUntilItSettles) {
    Paint paint = Sized();
    for (int frame = 0; frame < 20; ++frame) {
        paint.size = {100.0f + 20.0f * static_cast<float>(frame), 100.0f};
        Frame([&] { cache->Draw(*renderer, look, paint); });
    }
    EXPECT_EQ(painted, 20);
    const std::size_t kept = cache->paintCount();
    EXPECT_LT(kept, static_cast<std::size_t>(PictureCache::kChurnFrames));
    for (int frame = 0; frame < 5; ++frame) {
        Frame([&] { cache->Draw(*renderer, look, paint); });
    }
    EXPECT_EQ(painted, 21);  // kept from the first frame it stood still
    EXPECT_EQ(cache->paintCount(), kept + 1);
}

TEST_F(PictureCacheTest, DrawsTheLivePartEveryFrame) {
    int live = 0;
    look.live = [&](Renderer2D&, const Paint&) { ++live; };
    const Paint paint = Sized();
    Frame([&] { cache->Draw(*renderer, look, paint); });
    Frame([&] { cache->Draw(*renderer, look, paint); });
    EXPECT_EQ(live, 2);
    EXPECT_EQ(painted, 1);
}

}  // namespace
}  // namespace platform
