#include "platform/render/Renderer2D.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/OffscreenTarget.h"
#include "platform/render/Viewport.h"

namespace platform {
namespace {

struct Pixel {
    int r, g, b;
};

// A picture 0.1 the reference size, wider than the reference shape so that it has bars at
// the sides: the reference screen covers x 46 to 154 of 200.
class Renderer2DTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 192;
    static constexpr Color kBars{0.0f, 0.0f, 0.0f, 1.0f};

    void SetUp() override {
        std::string error;
        target = OffscreenTarget::Create(kWidth, kHeight, error);
        ASSERT_NE(target, nullptr) << error;
        renderer = std::make_unique<Renderer2D>(target->renderer());
        renderer->BeginFrame(Viewport(kWidth, kHeight), kBars);
    }

    void Finish() {
        std::string error;
        ASSERT_TRUE(renderer->EndFrame(error)) << error;
        ASSERT_TRUE(target->ReadPixels(pixels, error)) << error;
    }

    Pixel At(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<Renderer2D> renderer;
    std::vector<std::uint8_t> pixels;
};

TEST_F(Renderer2DTest, DrawsOnlyInsideTheReferenceScreen) {
    renderer->FillRect({-2000.0f, -100.0f, 5000.0f, 3000.0f}, Color{1.0f, 0.0f, 0.0f, 1.0f});
    Finish();
    EXPECT_EQ(At(20, 96).r, 0);     // left bar
    EXPECT_EQ(At(180, 96).r, 0);    // right bar
    EXPECT_EQ(At(100, 96).r, 255);  // the screen
    EXPECT_EQ(At(47, 1).r, 255);
}

// The frame is cleared before its first drawing; a first drawing that is an opaque picture of
// the whole reference screen leaves only the bars to clear. Nothing of the last frame stays.
TEST_F(Renderer2DTest, ClearsWhatTheFirstDrawingDoesNotCover) {
    SDL_Renderer* sdl = target->renderer();
    const auto leaveLastFrame = [&] {
        ASSERT_EQ(SDL_RenderSetClipRect(sdl, nullptr), 0);
        ASSERT_EQ(SDL_SetRenderDrawColor(sdl, 255, 0, 0, 255), 0);
        ASSERT_EQ(SDL_RenderClear(sdl), 0);
    };
    SDL_Texture* backdrop =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 108, 192);
    ASSERT_NE(backdrop, nullptr) << SDL_GetError();
    const std::vector<std::uint32_t> green(108 * 192, 0xFF00FF00u);  // RGBA32: A B G R
    ASSERT_EQ(SDL_UpdateTexture(backdrop, nullptr, green.data(), 108 * 4), 0);
    const Color blue{0.0f, 0.0f, 1.0f, 1.0f};

    for (const bool covered : {true, false}) {
        SCOPED_TRACE(covered ? "an opaque backdrop" : "a small shape");
        leaveLastFrame();
        renderer->BeginFrame(Viewport(kWidth, kHeight), blue);
        if (covered) {
            renderer->DrawPicture(backdrop, {0.0f, 0.0f, kReferenceWidth, kReferenceHeight},
                                  PictureCover{true});
        }
        renderer->FillRect({500.0f, 900.0f, 80.0f, 80.0f}, Color{1.0f, 1.0f, 1.0f, 1.0f});
        Finish();
        for (const int x : {0, 20, 45, 155, 180, 199}) {
            EXPECT_EQ(At(x, 96).b, 255) << "bar at x " << x;
            EXPECT_EQ(At(x, 96).r, 0) << "bar at x " << x;
        }
        for (const int y : {0, 60, 191}) {
            const Pixel inside = At(100, y);
            EXPECT_EQ(inside.r, 0) << "screen at y " << y;
            EXPECT_EQ(inside.g, covered ? 255 : 0) << "screen at y " << y;
        }
        EXPECT_EQ(At(100, 94).r, 255);  // the shape, over whatever is under it
    }
    SDL_DestroyTexture(backdrop);
}

TEST_F(Renderer2DTest, ShadesGradientsAndSoftensEdges) {
    renderer->FillRectGradient({0.0f, 0.0f, 1080.0f, 1920.0f}, Color{1, 0, 0, 1},
                               Color{0, 0, 1, 1});
    // A white square whose left edge falls in the middle of an output pixel.
    renderer->FillRect({305.0f, 905.0f, 200.0f, 200.0f}, Color{1, 1, 1, 1});
    Finish();
    EXPECT_GT(At(100, 2).r, 240);
    EXPECT_LT(At(100, 2).b, 15);
    EXPECT_GT(At(100, 189).b, 240);
    EXPECT_LT(At(100, 189).r, 15);
    // The square's left edge is at output x 46 + 30.5: that pixel is only partly covered.
    const Pixel edge = At(76, 100);
    EXPECT_GT(edge.g, 40);
    EXPECT_LT(edge.g, 215);
    EXPECT_EQ(At(80, 100).g, 255);
}

TEST_F(Renderer2DTest, BatchesShapesUntilATextureComes) {
    for (int i = 0; i < 50; ++i) {
        renderer->FillCircle({20.0f * static_cast<float>(i), 500.0f}, 8.0f, Color{0, 1, 0, 1});
    }
    renderer->FillRoundedRect({0, 0, 300, 100}, 20.0f, Color{0, 1, 0, 1});
    renderer->Flush();
    EXPECT_EQ(renderer->drawCalls(), 1u);

    SDL_Texture* texture = SDL_CreateTexture(target->renderer(), SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, 2, 2);
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    // Turned textures go into the batch (an unturned one is a plain copy of its own).
    renderer->Rotate(30.0f);
    renderer->FillCircle({100, 100}, 8.0f, Color{0, 1, 0, 1});
    renderer->DrawTexture(texture, {0, 0, 100, 100}, Color{1, 1, 1, 1});
    renderer->DrawTexture(texture, {200, 0, 100, 100}, Color{1, 0, 0, 1});
    renderer->FillCircle({100, 100}, 8.0f, Color{0, 1, 0, 1});
    Finish();
    EXPECT_EQ(renderer->drawCalls(), 4u);  // shapes, then shapes, both textures together, shapes
    SDL_DestroyTexture(texture);
}

TEST_F(Renderer2DTest, TransformsAndFiltersApplyToEverything) {
    renderer->Save();
    renderer->Translate({540.0f, 960.0f});
    renderer->Rotate(90.0f);
    // 800 wide, 100 tall before the turn: 100 wide, 800 tall after it.
    renderer->FillRect({-400.0f, -50.0f, 800.0f, 100.0f}, Color{1, 1, 1, 1});
    renderer->Restore();
    renderer->Save();
    renderer->Desaturate(1.0f);
    renderer->MultiplyAlpha(0.5f);
    renderer->FillRect({0.0f, 0.0f, 200.0f, 200.0f}, Color{1, 0, 0, 1});
    renderer->Restore();
    Finish();
    EXPECT_EQ(At(100, 96 - 35).g, 255);  // above the centre: inside the turned bar
    EXPECT_EQ(At(100 - 20, 96).g, 0);    // beside it: outside
    // Half-transparent grey of red's lightness over black.
    const Pixel grey = At(50, 5);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    EXPECT_GT(grey.r, 10);
    EXPECT_LT(grey.r, 60);
}

}  // namespace
}  // namespace platform
