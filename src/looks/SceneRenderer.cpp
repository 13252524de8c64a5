/*
 * Turns one frame of the game scene into draw calls, stacking interface, world and overlays
 * strictly by call order, since later drawing covers earlier. Create makes the text cache first
 * because that step can fail, and the constructor then wires the painters, caches and renderers
 * together. Draw splits the interface list in two and the world into two bands of layers, so that
 * the aiming guide can go between them. The camera is worked out anew from the field and the shake
 * for both the world and the guide, which keeps them aligned. SaveScreenshot runs the same Draw on
 * an offscreen target.
 */
#include "looks/SceneRenderer.h"

#include <algorithm>
#include <limits>

#include "app/GameScene.h"
#include "app/Templates.h"
#include "flow/GameManager.h"
#include "looks/AimingGuide.h"
#include "looks/Looks.h"
#include "looks/ServiceScreenLooks.h"
#include "looks/TrajectoryGuide.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Viewport.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "playfield/Control.h"
#include "progression/CameraShake.h"
#include "progression/Cannon.h"
#include "progression/SkillManager.h"

namespace skyvolley {

namespace {

using platform::WorldItem;

// The bars beside a letterboxed screen.
constexpr platform::Color kBars{0.03f, 0.035f, 0.07f, 1.0f};

// The play field's layers, back to front. The guide has its own drawing, not a painter's.
constexpr int kWallLayer = 0;
constexpr int kLaserLayer = 1;
constexpr int kFieldLayer = 2;
// Lies below both bands that Draw asks the world renderer for (they start at 0 and 4), so
// trajectory items are collected but not painted there; DrawGuide paints the guide instead.
constexpr int kGuideLayer = std::numeric_limits<int>::min();
constexpr int kBallLayer = 4;
constexpr int kCannonLayer = 5;
constexpr int kFlyingLayer = 6;
constexpr int kEffectLayer = 7;
constexpr int kLabelLayer = 8;

// Sorts by kind first and looks at the key only for sprites and meshes. A mesh key that matches no
// test lands in the field layer, so a new kind of ball or cannon needs a matching key prefix to be
// drawn above the guide.
int LayerOf(const WorldItem& item) {
    const std::string_view key = item.key;
    switch (item.kind) {
        case WorldItem::Kind::Effect:
            return kEffectLayer;
        case WorldItem::Kind::Label:
            return kLabelLayer;
        case WorldItem::Kind::Sprite:
            // A plus-ball sprite whose parent is tagged "PowerUp" lies on the field, under the
            // balls. The same sprite with no parent or another parent counts as flying and is
            // drawn over balls and cannon, like other sprites.
            return key == "pickup.plusBall" && item.object->parent() != nullptr &&
                           item.object->parent()->CompareTag("PowerUp")
                       ? kFieldLayer
                       : kFlyingLayer;
        case WorldItem::Kind::Mesh:
            break;
    }
    if (key == "wall") {
        return kWallLayer;
    }
    if (key.starts_with("laser")) {
        return kLaserLayer;
    }
    if (key.starts_with("trajectory")) {
        return kGuideLayer;
    }
    if (key.starts_with("ball.") || key == "sphere") {
        return kBallLayer;
    }
    if (key.starts_with("cannon")) {
        return kCannonLayer;
    }
    return kFieldLayer;
}

// The view follows the camera object: a shake moves its local position about the rest.
platform::Camera CameraOf(const GameScene& scene) {
    platform::Vector3 center = scene.content().field.viewCenter;
    // The local position is added as an offset, so zero leaves the view on the field's centre, and
    // so does a scene without a shake.
    if (scene.cameraShake != nullptr) {
        center = center + scene.cameraShake->gameObject().localPosition();
    }
    return platform::Camera(center, scene.content().field.pixelsPerUnit);
}

// The light at rest draws the field as it is; a brighter light washes it towards white.
constexpr float kFlashPerIntensity = 0.04f;
// Reached at 18.75 units of intensity above rest (0.75 / 0.04); however bright the light gets, a
// quarter of the field's own colour still shows through.
constexpr float kMaxFlash = 0.75f;

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::Create(SDL_Renderer* renderer, std::string& error,
                                                     const platform::FontFiles& fonts) {
    if (renderer == nullptr) {
        error = "scene renderer: no SDL renderer";
        return nullptr;
    }
    std::unique_ptr<platform::TextCache> text = platform::TextCache::Create(renderer, error, fonts);
    if (text == nullptr) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<SceneRenderer>(new SceneRenderer(renderer, std::move(text)));
}

// Members are initialised in the order the header declares them, so text_ must stay declared
// before textPainter_, which dereferences it. The looks are registered in the body, after ui_ and
// world_ have been given the registry.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::unique_ptr<platform::TextCache> text)
    : sdl_(renderer),
      renderer_(renderer),
      text_(std::move(text)),
      textPainter_(renderer_, *text_),
      pictures_(renderer),
      ui_(painters_, textPainter_, pictures_),
      world_(painters_, textPainter_, pictures_, platform::Camera(), LayerOf) {
    looks::RegisterLooks(painters_);
}

// Drawing is done in output pixels; a logical size set on the renderer would scale it again.
void SceneRenderer::ReleaseLogicalSize() {
    int width = 0;
    int height = 0;
    SDL_RenderGetLogicalSize(sdl_, &width, &height);
    if (width == 0 && height == 0) {
        return;
    }
    // The scale is reset as well as the logical size, since either would stretch coordinates that
    // are already output pixels. A failure is only logged and the frame is still drawn.
    if (SDL_RenderSetLogicalSize(sdl_, 0, 0) != 0 || SDL_RenderSetScale(sdl_, 1.0f, 1.0f) != 0) {
        platform::Log::Line(std::string("Render: cannot drop the renderer's logical size: ") +
                            SDL_GetError());
    }
}

bool SceneRenderer::Draw(GameScene& scene, int outputWidth, int outputHeight, std::string& error) {
    ReleaseLogicalSize();
    renderer_.BeginFrame(platform::Viewport(outputWidth, outputHeight), kBars);
    const double time = scene.scene().time().time();

    DrawSky(scene);
    // The spans below point into elements_, so it must not change until the second ui_.Draw has
    // run.
    elements_ = scene.ui().DrawOrder();
    const std::size_t overWorld = platform::UiRenderer::FirstOverWorld(elements_);
    const std::span<platform::GameObject* const> all(elements_);
    ui_.Draw(renderer_, all.first(overWorld), time);

    // The camera is set on each frame before collecting and drawing, because world_ is built with
    // a default one and a shake moves the view between frames.
    world_.SetCamera(CameraOf(scene));
    world_.Collect(scene.scene());
    // Walls, lasers and field objects go under the guide; balls, cannon, flying sprites, effects
    // and labels go over it.
    world_.Draw(renderer_, kWallLayer, kFieldLayer);
    DrawGuide(scene);
    world_.Draw(renderer_, kBallLayer, kLabelLayer);
    DrawLight(scene);

    ui_.Draw(renderer_, all.subspan(overWorld), time);
    // A service's screen covers the game, which stays where it was under it.
    if (const platform::ServiceScreen* screen = scene.services().screens().Current()) {
        looks::DrawServiceScreen(renderer_, textPainter_, *screen);
    }
    // The result is held rather than returned at once, so that both caches end their frame even
    // when SDL reports a failure.
    const bool drawn = renderer_.EndFrame(error);
    text_->EndFrame();
    pictures_.EndFrame();
    return drawn;
}

std::vector<std::string> SceneRenderer::MissingLooks() const {
    std::vector<std::string> keys(ui_.missingKeys().begin(), ui_.missingKeys().end());
    // The lists are joined without removing duplicates: a key missing from both the interface and
    // the world appears twice.
    keys.insert(keys.end(), world_.missingKeys().begin(), world_.missingKeys().end());
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The sky shows only where the flat background is hidden (the 3D background during a game).
void SceneRenderer::DrawSky(GameScene& scene) {
    const GameManager* game = scene.gameManager;
    if (game == nullptr) {
        return;
    }
    const platform::GameObject* background = game->gameBackgroundImage;
    // The sky is skipped only if the background is active and its Image is enabled; a missing
    // background, or one without an Image, lets the sky be drawn.
    if (background != nullptr && background->activeInHierarchy()) {
        const auto* image = background->GetComponent<platform::Image>();
        if (image != nullptr && image->enabled()) {
            return;
        }
    }
    const platform::Look* sky = painters_.Find("sky");
    if (sky == nullptr) {
        return;
    }
    platform::Paint paint;
    paint.key = "sky";
    paint.size = {platform::kReferenceWidth, platform::kReferenceHeight};
    paint.time = scene.scene().time().time();
    paint.spin = {0.0f, game->skyRotation, 0.0f};
    renderer_.Save();
    // The look is painted about the origin, so the origin is moved to the middle of the reference
    // screen; Restore keeps that shift from reaching whatever is drawn next.
    renderer_.Translate({platform::kReferenceWidth * 0.5f, platform::kReferenceHeight * 0.5f});
    pictures_.Draw(renderer_, *sky, paint);
    renderer_.Restore();
}

void SceneRenderer::DrawLight(GameScene& scene) {
    if (scene.directionalLight == nullptr) {
        return;
    }
    // Ten units above rest give an alpha of 0.4. A light dimmer than rest gives a negative value,
    // which is clamped to 0 and draws nothing, so this never darkens the field.
    const float brightening = std::clamp(
        (scene.directionalLight->intensity - SkillManager::kRestIntensity) * kFlashPerIntensity,
        0.0f, kMaxFlash);
    if (brightening <= 0.0f) {
        return;
    }
    // Drawn after the world and before the upper interface, so the flash washes the field but
    // leaves the buttons and texts over it unchanged.
    renderer_.FillRect({0.0f, 0.0f, platform::kReferenceWidth, platform::kReferenceHeight},
                       platform::Color{1.0f, 0.98f, 0.9f, brightening});
}

// The guide follows the pivot and shows the flight of the active cannon's ball.
void SceneRenderer::DrawGuide(GameScene& scene) {
    // An empty path means no guide this frame. The dots march by unscaled time, while the sky and
    // the interface are given the scene's scaled time.
    if (const std::optional<TrajectoryPath> path = ShownAimingGuide(scene)) {
        DrawTrajectory(renderer_, CameraOf(scene), *path, scene.content().field.ballRadius,
                       scene.scene().time().unscaledTime(), &pictures_);
    }
}

bool SaveScreenshot(GameScene& scene, const std::filesystem::path& file, int width, int height,
                    std::string& error) {
    // The target is declared before the renderer and so destroyed after it, which keeps the SDL
    // renderer alive for as long as SceneRenderer uses it. Each step that fails has its reason
    // passed back in error.
    std::unique_ptr<platform::OffscreenTarget> target =
        platform::OffscreenTarget::Create(width, height, error);
    if (target == nullptr) {
        return false;
    }
    std::unique_ptr<SceneRenderer> renderer = SceneRenderer::Create(target->renderer(), error);
    if (renderer == nullptr) {
        return false;
    }
    if (!renderer->Draw(scene, width, height, error)) {
        return false;
    }
    return target->SavePng(file, error);
}

}  // namespace skyvolley
