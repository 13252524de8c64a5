// The platform's two scene drawers, seen through painters that record what they are asked.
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

class SceneDrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        target = OffscreenTarget::Create(108, 192, error);
        ASSERT_NE(target, nullptr) << error;
        cache = TextCache::Create(target->renderer(), error);
        ASSERT_NE(cache, nullptr) << error;
        renderer = std::make_unique<Renderer2D>(target->renderer());
        text = std::make_unique<TextPainter>(*renderer, *cache);
        pictures = std::make_unique<PictureCache>(target->renderer());
        for (const char* key : {"thing", "box", "spark", "boom", "btn", "tog", "slide", "hidden"}) {
            painters.Register(key, [this](Renderer2D& r, const Paint& paint) {
                painted.push_back({std::string(paint.key), paint.size, paint.value, paint.pressed,
                                   paint.dimmed, paint.seed, paint.age, r.filter().alpha});
            });
        }
        renderer->BeginFrame(Viewport(108, 192), Color::Black());
    }

    const Painted* Find(std::string_view key) const {
        const auto found = std::find_if(painted.begin(), painted.end(),
                                        [&](const Painted& p) { return p.key == key; });
        return found != painted.end() ? &*found : nullptr;
    }

    GameObject& Widget(std::string name, GameObject& parent, std::string sprite) {
        GameObject& object = scene.CreateObject(std::move(name), &parent);
        object.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {200, 100});
        object.AddComponent<Image>().sprite = std::move(sprite);
        return object;
    }

    Scene scene;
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
    first.duration = 10.0f;
    scene.Frame(0.1f);
    auto& second = scene.CreateObject("Boom").AddComponent<ParticleEffect>();
    second.effect = "boom";
    second.duration = 10.0f;
    scene.Frame(0.1f);

    WorldRenderer world(painters, *text, *pictures, Camera(), {});
    std::vector<std::uint32_t> seeds;
    for (int frame = 0; frame < 2; ++frame) {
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
    range.SetValue(7.0f, false);
    GameObject& faded = Widget("Faded", root, "hidden");
    faded.AddComponent<FaderGroup>().alpha = 0.0f;
    GameObject& half = Widget("Half", root, "btn");
    half.AddComponent<FaderGroup>().alpha = 0.5f;

    UiSystem ui(scene);
    const std::vector<GameObject*> elements = ui.DrawOrder();
    UiRenderer drawer(painters, *text, *pictures);
    drawer.Draw(*renderer, elements, 0.0);

    ASSERT_EQ(painted.size(), 5u);  // the faded-out one is not drawn at all
    EXPECT_TRUE(painted[0].pressed);
    EXPECT_FALSE(painted[0].dimmed);
    EXPECT_TRUE(painted[1].dimmed);
    EXPECT_FLOAT_EQ(painted[2].value, 1.0f);
    EXPECT_FLOAT_EQ(painted[3].value, 0.7f);
    EXPECT_FLOAT_EQ(painted[4].alpha, 0.5f);
    EXPECT_FLOAT_EQ(painted[4].size.x, 200.0f);
    EXPECT_FLOAT_EQ(painted[4].size.y, 100.0f);
    EXPECT_EQ(Find("hidden"), nullptr);
}

TEST(PainterRegistryTest, ExactKeysWinOverFamiliesAndLongerFamiliesOverShorter) {
    PainterRegistry painters;
    std::string used;
    painters.RegisterFamily("ball.", [&](Renderer2D&, const Paint&) { used = "ball."; });
    painters.RegisterFamily("ball.fire", [&](Renderer2D&, const Paint&) { used = "ball.fire"; });
    painters.Register("ball.fire.x", [&](Renderer2D&, const Paint&) { used = "exact"; });
    std::string error;
    auto target = OffscreenTarget::Create(4, 4, error);
    ASSERT_NE(target, nullptr) << error;
    Renderer2D renderer(target->renderer());
    const auto run = [&](std::string_view key) {
        used.clear();
        if (const Look* look = painters.Find(key)) {
            look->live(renderer, Paint{});
        }
        return used;
    };
    EXPECT_EQ(run("ball.sky"), "ball.");
    EXPECT_EQ(run("ball.fireball"), "ball.fire");
    EXPECT_EQ(run("ball.fire.x"), "exact");
    EXPECT_EQ(run("balloon"), "");
    EXPECT_EQ(run(""), "");
}

}  // namespace
}  // namespace platform
