#pragma once

#include <SDL.h>

#include <string>

namespace skyvolley {

class GameScene;
class SceneRenderer;

// What the window's picture is drawn into. Up to kMaxSide pixels on the longer side that is the
// window itself; beyond, a canvas of at most kMaxSide, scaled up to fill the window. The looks
// keep pictures at the size they are drawn, and the software drivers crash or ask for gigabytes
// when a window is dragged to tens of thousands of pixels, so no window size reaches them.
class DrawingSurface {
  public:
    static constexpr int kMaxSide = 4096;

    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };

    // The size drawn at for an output of `output`: the same shape, its longer side at most
    // kMaxSide (and each side at least 1).
    static Size Capped(Size output);

    explicit DrawingSurface(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    // Draws the scene over the whole output; does not present it. False, and why, if SDL failed.
    bool Draw(SceneRenderer& scene, GameScene& game, Size output, std::string& error);

    // The canvas in use, if the last output needed one.
    Size canvasSize() const { return canvasSize_; }

  private:
    bool EnsureCanvas(Size size, std::string& error);

    SDL_Renderer* renderer_;
    SDL_Texture* canvas_ = nullptr;
    Size canvasSize_;
};

}  // namespace skyvolley
