#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/PainterRegistry.h"
#include "platform/render/PictureCache.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextPainter.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/WorldRenderer.h"

namespace platform {
class GameObject;
}

namespace skyvolley {

class GameScene;

// Draws the game scene: the rotating sky (when the flat background is hidden), the interface
// trees behind the field (the map's background), the play field's objects and the aiming
// guide, then the interface over it. The reference screen is letterboxed into the output and
// everything is drawn at the output's own resolution. It does not present the frame.
class SceneRenderer {
  public:
    // On failure (no fonts, say) returns nothing and says why.
    static std::unique_ptr<SceneRenderer> Create(SDL_Renderer* renderer, std::string& error,
                                                 const platform::FontFiles& fonts = {});
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws one frame over the whole output of outputWidth x outputHeight pixels (the
    // renderer's output size: SDL_GetRendererOutputSize). False, and why, if SDL failed.
    bool Draw(GameScene& scene, int outputWidth, int outputHeight, std::string& error);

    platform::TextCache& textCache() { return *text_; }
    platform::PictureCache& pictureCache() { return pictures_; }
    const platform::Renderer2D& renderer() const { return renderer_; }
    const platform::PainterRegistry& painters() const { return painters_; }
    // Sprite, material and effect keys met so far that no look serves, sorted.
    std::vector<std::string> MissingLooks() const;

  private:
    SceneRenderer(SDL_Renderer* renderer, std::unique_ptr<platform::TextCache> text);
    void DrawSky(GameScene& scene);
    void DrawGuide(GameScene& scene);
    // The scene light brighter than at rest washes the field towards white (a skill's flash).
    void DrawLight(GameScene& scene);
    void ReleaseLogicalSize();

    SDL_Renderer* sdl_;
    platform::Renderer2D renderer_;
    std::unique_ptr<platform::TextCache> text_;
    platform::TextPainter textPainter_;
    platform::PainterRegistry painters_;
    platform::PictureCache pictures_;
    platform::UiRenderer ui_;
    platform::WorldRenderer world_;
    std::vector<platform::GameObject*> elements_;
};

// Draws the scene's current frame headless, with the same code, into a software picture of
// width x height pixels and writes it as a PNG. Needs no window or video driver.
bool SaveScreenshot(GameScene& scene, const std::filesystem::path& file, int width, int height,
                    std::string& error);

}  // namespace skyvolley
