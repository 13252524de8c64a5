// Interface text under a scaled element, drawn offscreen and measured by where the ink lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/PainterRegistry.h"
#include "platform/render/PictureCache.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextPainter.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/Viewport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

// The output is the reference screen at half size, as the screenshots are.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The bounding box of the bright pixels, in output pixels. Both edges are inclusive, so rows 10 to
// 19 give a height of 10. The -1 means nothing was found, and then both sizes are 0.
struct Ink {
    int top = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;
    float height() const { return top < 0 ? 0.0f : static_cast<float>(bottom - top + 1); }
    float width() const { return left < 0 ? 0.0f : static_cast<float>(right - left + 1); }
};

// Holds a small scene and the whole drawing chain for it. The scene is built once; each drawing
// only changes the overlay's scale, then renders and measures again.
class UiLabelScaleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        target = OffscreenTarget::Create(kWidth, kHeight, error);
        ASSERT_NE(target, nullptr) << error;
        cache = TextCache::Create(target->renderer(), error);
        ASSERT_NE(cache, nullptr) << error;
        // The painter below takes references to this renderer and to the cache, so both must exist
        // first.
        renderer = std::make_unique<Renderer2D>(target->renderer());
        text = std::make_unique<TextPainter>(*renderer, *cache);
        pictures = std::make_unique<PictureCache>(target->renderer());

        GameObject& root = scene.CreateObject("Root");
        root.AddComponent<RectTransform>().Stretch();
        root.AddComponent<Canvas>();
        // A 600 x 300 overlay in the middle of the screen with a one-line hint along its top,
        // like the first game's tutorial.
        overlay = &scene.CreateObject("Overlay", &root);
        overlay->AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {600, 300});
        GameObject& hint = scene.CreateObject("Hint", overlay);
        // The hint is 600 reference units wide, which is 300 output pixels at full scale and 75 at
        // a quarter. Its one line has to fit that width.
        hint.AddComponent<RectTransform>().Place({0.5f, 1.0f}, {0, -40}, {600, 80});
        Label& label = hint.AddComponent<Label>();
        label.text = "DRAG TO AIM, LIFT TO FIRE";
        label.fontSize = 36.0f;
        label.bold = true;
        // Runs the scene once, with no time passing, before anything is drawn.
        scene.Frame(0.0f);
    }

    Ink DrawAtScale(float scale) {
        // The scale is set on the parent, not on the label, so the text has to pick it up through
        // the hierarchy.
        overlay->SetLocalScale({scale, scale, 1.0f});
        renderer->BeginFrame(Viewport(kWidth, kHeight), Color::Black());
        // The draw order and the UI renderer are made afresh for each drawing, while the text
        // cache stays, so texts kept from one scale are still around at the next.
        UiSystem ui(scene);
        const std::vector<GameObject*> elements = ui.DrawOrder();
        UiRenderer drawer(painters, *text, *pictures);
        drawer.Draw(*renderer, elements, 0.0);
        std::string error;
        // The frame is ended before the pixels are read, so the finished picture is measured.
        EXPECT_TRUE(renderer->EndFrame(error)) << error;
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(target->ReadPixels(rgba, error)) << error;
        return Measure(rgba);
    }

    static Ink Measure(const std::vector<std::uint8_t>& rgba) {
        Ink ink;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Four bytes a pixel, of which only red is tested: pixel (3, 2) starts at (2 * 540
                // + 3) * 4 = 4332. The limit of 128 leaves out the black background and the faint
                // edges of the glyphs.
                if (rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4] < 128) {
                    continue;
                }
                // Rows come in order, so the first hit fixes the top and the latest one is the
                // bottom. Columns start over in each row and need a minimum and a maximum.
                ink.top = ink.top < 0 ? y : ink.top;
                ink.bottom = y;
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
        return ink;
    }

    Scene scene;
    GameObject* overlay = nullptr;
    // The target is declared before everything that draws on its renderer, so it is destroyed
    // after them.
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<TextCache> cache;
    std::unique_ptr<Renderer2D> renderer;
    std::unique_ptr<TextPainter> text;
    std::unique_ptr<PictureCache> pictures;
    PainterRegistry painters;
};

TEST_F(UiLabelScaleTest, TextShrinksWithItsElementAndKeepsItsOneLine) {
    // A growing or shrinking panel must show the same line, only smaller: not its words
    // stacked in a column squeezed to the panel's width.
    const Ink full = DrawAtScale(1.0f);
    ASSERT_GT(full.width(), 200.0f);
    for (const float scale : {0.7f, 0.4f, 0.25f}) {
        SCOPED_TRACE(scale);
        const Ink small = DrawAtScale(scale);
        ASSERT_GT(small.width(), 0.0f) << "the text vanished";
        // The margin is 15% plus two pixels for rounding: a full width of 280 at scale 0.25 must
        // come out at 70, give or take 12.5. Height is allowed 30%, since a single line is only a
        // few pixels tall when small.
        EXPECT_NEAR(small.width(), full.width() * scale, full.width() * scale * 0.15f + 2.0f);
        EXPECT_NEAR(small.height(), full.height() * scale, full.height() * scale * 0.3f + 2.0f);
    }
    EXPECT_EQ(DrawAtScale(0.0f).width(), 0.0f);  // scaled to nothing, nothing shows
}

}  // namespace
}  // namespace platform
