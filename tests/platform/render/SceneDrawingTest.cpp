// The platform's two scene drawers, seen through painters that record what they are asked,
// and interface text seen through the pixels it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/PainterRegistry.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PictureCache.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextPainter.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/Viewport.h"
#include "platform/render/WorldRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FaderGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

// One call of a recording painter. The key is copied into a string of its own, so the record does
// not depend on the paint after the call.
struct Painted {
    std::string key;
    UiVector size;
    float value;
    bool pressed;
    bool dimmed;
    std::uint32_t seed;
    double age;
    float alpha;  // the renderer's filter alpha while painting
};

// Gives each test a scene, the drawing objects and painters that draw nothing but note their
// arguments in call order. SetUp already begins a frame, so a test can draw at once and then read
// the records.
class SceneDrawingTest : public ::testing::Test {
  protected:
    // The default is a tenth of the 1080 x 1920 reference screen, enough for tests that look at
    // records rather than pixels.
    SceneDrawingTest(int width = 108, int height = 192) : width_(width), height_(height) {}

    void SetUp() override {
        std::string error;
        target = OffscreenTarget::Create(width_, height_, error);
        ASSERT_NE(target, nullptr) << error;
        cache = TextCache::Create(target->renderer(), error);
        ASSERT_NE(cache, nullptr) << error;
        renderer = std::make_unique<Renderer2D>(target->renderer());
        text = std::make_unique<TextPainter>(*renderer, *cache);
        pictures = std::make_unique<PictureCache>(target->renderer());
        // The keys include "box", the look a mesh without a painter of its own falls back to, and
        // "hidden", which is registered so that its absence from the records means it was not
        // drawn.
        for (const char* key : {"thing", "box", "spark", "boom", "btn", "tog", "slide", "hidden"}) {
            painters.Register(key, [this](Renderer2D& r, const Paint& paint) {
                // The opacity is read from the renderer during the call, as the filter may be
                // different again once the drawer moves on.
                painted.push_back({std::string(paint.key), paint.size, paint.value, paint.pressed,
                                   paint.dimmed, paint.seed, paint.age, r.filter().alpha});
            });
        }
        renderer->BeginFrame(Viewport(width_, height_), Color::Black());
    }

    // Returns the first record with the key, or null. The pointer goes into the vector, so it is
    // good only until the next painter call or clear.
    const Painted* Find(std::string_view key) const {
        const auto found = std::find_if(painted.begin(), painted.end(),
                                        [&](const Painted& p) { return p.key == key; });
        return found != painted.end() ? &*found : nullptr;
    }

    // Makes a 200 x 100 element in the middle of its parent. Widgets made this way overlap, which
    // does no harm as only the records are compared. Tests that index the records rely on the
    // order of these calls.
    GameObject& Widget(std::string name, GameObject& parent, std::string sprite) {
        GameObject& object = scene.CreateObject(std::move(name), &parent);
        object.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {200, 100});
        object.AddComponent<Image>().sprite = std::move(sprite);
        return object;
    }

    int width_;
    int height_;
    Scene scene;
    // Members are destroyed in reverse order, so the text painter goes before the renderer and the
    // cache it was given, and the target goes after everything made from it.
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<TextCache> cache;
    std::unique_ptr<Renderer2D> renderer;
    std::unique_ptr<TextPainter> text;
    std::unique_ptr<PictureCache> pictures;
    PainterRegistry painters;
    std::vector<Painted> painted;
};

TEST_F(SceneDrawingTest, WorldDrawsLooksByLayerWithTheirSizesAndSkipsTheInterface) {
    GameObject& block = scene.CreateObject("Block");
    // One world unit is 100 reference units here, so this scale must reach the painter as a size
    // of 50 x 200.
    block.SetLocalScale({0.5f, 2.0f, 1.0f});
    auto& mesh = block.AddComponent<MeshRenderer>();
    mesh.material = "thing";
    auto& number = block.AddComponent<Label>();
    number.worldSpace = true;
    number.text = "7";
    GameObject& plain = scene.CreateObject("Plain");
    plain.AddComponent<MeshRenderer>().material = "no painter for this";
    scene.CreateObject("Spark").AddComponent<SpriteRenderer>().sprite = "spark";
    scene.CreateObject("Boom").AddComponent<ParticleEffect>().effect = "boom";
    auto& idle = scene.CreateObject("Idle").AddComponent<ParticleEffect>();
    idle.effect = "boom";
    idle.playOnStart = false;
    GameObject& ui = scene.CreateObject("Ui");
    ui.AddComponent<Canvas>();
    scene.CreateObject("UiSprite", &ui).AddComponent<SpriteRenderer>().sprite = "spark";
    scene.Frame(0.1f);

    // Each kind gets its own layer, unlike the order of creation, so the records show that layers
    // decide: sprite 1, meshes 5, effect 9. Labels get 0 so that a number wrongly left on its own
    // layer would be noticed.
    WorldRenderer world(painters, *text, *pictures, Camera(), [](const WorldItem& item) {
        if (item.kind == WorldItem::Kind::Sprite)
            return 1;
        if (item.kind == WorldItem::Kind::Effect)
            return 9;
        if (item.kind == WorldItem::Kind::Label)
            return 0;
        return 5;
    });
    world.Collect(scene);
    // The range 0 to 10 takes in every layer given out above.
    world.Draw(*renderer, 0, 10);

    std::vector<std::string> keys;
    for (const Painted& p : painted) {
        keys.push_back(p.key);
    }
    // The plain mesh falls back to its shape's look; the idle effect and the interface's
    // sprite are not drawn.
    EXPECT_EQ(keys, (std::vector<std::string>{"spark", "thing", "box", "boom"}));
    EXPECT_FLOAT_EQ(Find("thing")->size.x, 50.0f);
    EXPECT_FLOAT_EQ(Find("thing")->size.y, 200.0f);
    // The number goes with its block's layer, not the labels' own.
    const auto label =
        std::find_if(world.items().begin(), world.items().end(),
                     [](const WorldItem& i) { return i.kind == WorldItem::Kind::Label; });
    ASSERT_NE(label, world.items().end());
    EXPECT_EQ(label->layer, 5);
}

TEST_F(SceneDrawingTest, EffectPatternsAreStableAndTheirOwn) {
    auto& first = scene.CreateObject("Boom").AddComponent<ParticleEffect>();
    first.effect = "boom";
    // Long enough for both effects to be still playing after all the frames below.
    first.duration = 10.0f;
    scene.Frame(0.1f);
    // Same name, effect and duration as the first, so none of these can be what tells the two
    // patterns apart.
    auto& second = scene.CreateObject("Boom").AddComponent<ParticleEffect>();
    second.effect = "boom";
    second.duration = 10.0f;
    scene.Frame(0.1f);

    // Without a layer function the effects are found on layer 0, the only one drawn below.
    WorldRenderer world(painters, *text, *pictures, Camera(), {});
    std::vector<std::uint32_t> seeds;
    for (int frame = 0; frame < 2; ++frame) {
        // Cleared each time so that indices 0 and 1 mean this frame's two effects. The seeds end
        // up as first frame's pair, then second frame's pair, which is why 0 goes with 2 and 1
        // with 3.
        painted.clear();
        world.Collect(scene);
        world.Draw(*renderer, 0, 0);
        ASSERT_EQ(painted.size(), 2u);
        seeds.push_back(painted[0].seed);
        seeds.push_back(painted[1].seed);
        scene.Frame(0.1f);
    }
    EXPECT_NE(seeds[0], seeds[1]);  // two effects, two patterns
    EXPECT_EQ(seeds[0], seeds[2]);  // the same effect keeps its pattern
    EXPECT_EQ(seeds[1], seeds[3]);
    // The age is added up from float steps of 0.1, which are not exact, hence the small tolerance.
    EXPECT_NEAR(painted[0].age, 0.2, 1e-6);
}

TEST_F(SceneDrawingTest, InterfaceShowsWidgetStatesAndFaderOpacity) {
    GameObject& root = scene.CreateObject("Root");
    root.AddComponent<RectTransform>().Stretch();
    root.AddComponent<Canvas>();
    GameObject& pressed = Widget("Pressed", root, "btn");
    pressed.AddComponent<Button>().SetPressed(true);
    GameObject& greyed = Widget("Greyed", root, "btn");
    greyed.AddComponent<Button>().interactable = false;
    GameObject& toggle = Widget("Toggle", root, "tog");
    toggle.AddComponent<Toggle>().SetIsOn(true, false);
    GameObject& slider = Widget("Slider", root, "slide");
    auto& range = slider.AddComponent<Slider>();
    range.SetRange(0.0f, 10.0f, false);
    // 7 on a range from 0 to 10 must reach the painter as 0.7, the share of the range and not the
    // raw value.
    range.SetValue(7.0f, false);
    GameObject& faded = Widget("Faded", root, "hidden");
    faded.AddComponent<FaderGroup>().alpha = 0.0f;
    GameObject& half = Widget("Half", root, "btn");
    half.AddComponent<FaderGroup>().alpha = 0.5f;

    UiSystem ui(scene);
    const std::vector<GameObject*> elements = ui.DrawOrder();
    UiRenderer drawer(painters, *text, *pictures);
    drawer.Draw(*renderer, elements, 0.0);

    // The records follow the order of creation: pressed, greyed, toggle, slider, half. The count
    // is fatal because the lines below index up to 4.
    ASSERT_EQ(painted.size(), 5u);  // the faded-out one is not drawn at all
    EXPECT_TRUE(painted[0].pressed);
    EXPECT_FALSE(painted[0].dimmed);
    EXPECT_TRUE(painted[1].dimmed);
    EXPECT_FLOAT_EQ(painted[2].value, 1.0f);
    EXPECT_FLOAT_EQ(painted[3].value, 0.7f);
    EXPECT_FLOAT_EQ(painted[4].alpha, 0.5f);
    // Sizes are in reference units, so they stay 200 x 100 although the output is a tenth of that.
    EXPECT_FLOAT_EQ(painted[4].size.x, 200.0f);
    EXPECT_FLOAT_EQ(painted[4].size.y, 100.0f);
    EXPECT_EQ(Find("hidden"), nullptr);
}

// The output is the reference screen at half size, as the screenshots are.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The box around the inked pixels, with both ends included: rows 10 to 14 give a height of 5. The
// value -1 means that no pixel was found, and the size is then 0.
struct Ink {
    int top = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;
    float height() const { return top < 0 ? 0.0f : static_cast<float>(bottom - top + 1); }
    float width() const { return left < 0 ? 0.0f : static_cast<float>(right - left + 1); }
};

// Interface text under a scaled element, drawn at the screenshots' size and measured by where
// the ink lands.
class UiLabelScaleTest : public SceneDrawingTest {
  protected:
    UiLabelScaleTest() : SceneDrawingTest(kWidth, kHeight) {}

    void SetUp() override {
        // Must come first, as it makes the target and the drawing objects.
        SceneDrawingTest::SetUp();
        GameObject& root = scene.CreateObject("Root");
        root.AddComponent<RectTransform>().Stretch();
        root.AddComponent<Canvas>();
        // A 600 x 300 overlay in the middle of the screen with a one-line hint along its top,
        // like the first game's tutorial.
        overlay = &scene.CreateObject("Overlay", &root);
        overlay->AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {600, 300});
        GameObject& hint = scene.CreateObject("Hint", overlay);
        // The hint's centre lies 40 below the overlay's top edge, half its own height of 80, so
        // the two top edges meet.
        hint.AddComponent<RectTransform>().Place({0.5f, 1.0f}, {0, -40}, {600, 80});
        Label& label = hint.AddComponent<Label>();
        label.text = "DRAG TO AIM, LIFT TO FIRE";
        label.fontSize = 36.0f;
        label.bold = true;
        scene.Frame(0.0f);
    }

    Ink DrawAtScale(float scale) { return Measure(DrawPixels(scale)); }

    // Begins a frame of its own on black, so it can be called again and again with nothing left
    // from the last picture. It collects the elements anew each time, after the scale is set.
    // Failures are reported without stopping, since the fatal assertions cannot be used in a
    // function that returns a value.
    std::vector<std::uint8_t> DrawPixels(float scale) {
        overlay->SetLocalScale({scale, scale, 1.0f});
        renderer->BeginFrame(Viewport(kWidth, kHeight), Color::Black());
        UiSystem ui(scene);
        const std::vector<GameObject*> elements = ui.DrawOrder();
        UiRenderer drawer(painters, *text, *pictures);
        drawer.Draw(*renderer, elements, 0.0);
        std::string error;
        EXPECT_TRUE(renderer->EndFrame(error)) << error;
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(target->ReadPixels(rgba, error)) << error;
        return rgba;
    }

    // Where the pixels that pass `inked` (given a pixel's red, green, blue) lie; by default
    // the light ones.
    static Ink Measure(
        const std::vector<std::uint8_t>& rgba,
        bool (*inked)(const std::uint8_t*) = [](const std::uint8_t* pixel) {
            // Smoothed letter edges are grey; a pixel counts once it is at least about half as
            // bright as the white text.
            return pixel[0] >= 128;
        }) {
        Ink ink;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Rows are packed without gaps at 4 bytes a pixel: x 3, y 2 starts at (2 * 540 +
                // 3) * 4 = 4332.
                if (!inked(&rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4])) {
                    continue;
                }
                // Rows are visited downwards, so the first hit is the top and the latest is the
                // bottom. Columns start again on every row, so left and right need a minimum and a
                // maximum.
                ink.top = ink.top < 0 ? y : ink.top;
                ink.bottom = y;
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
        return ink;
    }

    GameObject* overlay = nullptr;
};

TEST_F(UiLabelScaleTest, TextShrinksWithItsElementAndKeepsItsOneLine) {
    // A growing or shrinking panel must show the same line, only smaller: not its words
    // stacked in a column squeezed to the panel's width.
    const Ink full = DrawAtScale(1.0f);
    // Makes sure that there is a real line to compare with; with no text at all the proportions
    // below would mean nothing.
    ASSERT_GT(full.width(), 200.0f);
    for (const float scale : {0.7f, 0.4f, 0.25f}) {
        SCOPED_TRACE(scale);
        const Ink small = DrawAtScale(scale);
        ASSERT_GT(small.width(), 0.0f) << "the text vanished";
        EXPECT_NEAR(small.width(), full.width() * scale, full.width() * scale * 0.15f + 2.0f);
        // Looser than the width because a line is only a few pixels high when small, so one pixel
        // counts for more. Words stacked in several lines would still be far too high.
        EXPECT_NEAR(small.height(), full.height() * scale, full.height() * scale * 0.3f + 2.0f);
    }
    EXPECT_EQ(DrawAtScale(0.0f).width(), 0.0f);  // scaled to nothing, nothing shows
}

// A plate sits behind the text, fitted to what it says rather than to its element (600 wide
// here), and goes with the text.
TEST_F(UiLabelScaleTest, APlateFitsItsTextAndGoesWithIt) {
    // The hint is the overlay's only child, and its label is changed in place between drawings.
    Label& label = *overlay->children().front()->GetComponent<Label>();
    label.plate = Color{1.0f, 0.0f, 0.0f, 1.0f};
    // The plate is pure red, so green tells the white text from it. Blended letter edges with
    // green from 64 to 127 count as neither. These tests capture nothing because Measure takes a
    // plain function pointer.
    const auto text = [](const std::uint8_t* pixel) { return pixel[1] >= 128; };  // white
    const auto plate = [](const std::uint8_t* pixel) { return pixel[0] >= 128 && pixel[1] < 64; };
    const auto plateAround = [&](const char* words) {
        label.text = words;
        // Text and plate are measured in the same picture, so their edges can be compared
        // directly.
        const std::vector<std::uint8_t> pixels = DrawPixels(1.0f);
        const Ink ink = Measure(pixels, text);
        const Ink behind = Measure(pixels, plate);
        // The plate must show on all four sides. If either were missing, its edges would be -1 and
        // some of these comparisons would fail.
        EXPECT_LT(behind.left, ink.left) << words;
        EXPECT_GT(behind.right, ink.right) << words;
        EXPECT_LT(behind.top, ink.top) << words;
        EXPECT_GT(behind.bottom, ink.bottom) << words;
        // Snug: half a line or so beyond the text at each end, a little above and below.
        EXPECT_LT(behind.width() - ink.width(), ink.height() * 2.0f) << words;
        EXPECT_LT(behind.height() - ink.height(), ink.height()) << words;
        return behind;
    };
    const Ink longer = plateAround("DRAG TO AIM, LIFT TO FIRE");
    const Ink shorter = plateAround("AIM");
    // A plate fitted to the element would be equally wide for both texts.
    EXPECT_LT(shorter.width(), longer.width() * 0.4f);

    // Only the label is switched off; its object and the overlay stay, so the plate must depend on
    // the label itself.
    label.SetEnabled(false);
    EXPECT_EQ(Measure(DrawPixels(1.0f), plate).width(), 0.0f);
}

TEST(PainterRegistryTest, ExactKeysWinOverFamiliesAndLongerFamiliesOverShorter) {
    PainterRegistry painters;
    std::string used;
    painters.RegisterFamily("ball.", [&](Renderer2D&, const Paint&) { used = "ball."; });
    painters.RegisterFamily("ball.fire", [&](Renderer2D&, const Paint&) { used = "ball.fire"; });
    painters.Register("ball.fire.x", [&](Renderer2D&, const Paint&) { used = "exact"; });
    std::string error;
    // The painters here ignore the renderer, but a call needs one, so the smallest of targets will
    // do.
    auto target = OffscreenTarget::Create(4, 4, error);
    ASSERT_NE(target, nullptr) << error;
    Renderer2D renderer(target->renderer());
    const auto run = [&](std::string_view key) {
        // Cleared first, so that an empty answer means no look was found and not that the last one
        // is still remembered.
        used.clear();
        if (const Look* look = painters.Find(key)) {
            // A painter registered as a plain function is the look's live part, the one run at
            // every draw.
            look->live(renderer, Paint{});
        }
        return used;
    };
    EXPECT_EQ(run("ball.sky"), "ball.");
    // Both families fit this key, and the longer "ball.fire" wins. A family is a plain prefix, so
    // no dot is needed after it.
    EXPECT_EQ(run("ball.fireball"), "ball.fire");
    EXPECT_EQ(run("ball.fire.x"), "exact");
    // Shares "ball" but not the dot that belongs to the family's name, so nothing fits.
    EXPECT_EQ(run("balloon"), "");
    EXPECT_EQ(run(""), "");
}

}  // namespace
}  // namespace platform
