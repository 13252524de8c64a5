/*
 * Draws the scene straight into the window, or for an oversized output into a smaller canvas that
 * is then stretched over it. Draw compares the output with its Capped size to choose the way, and
 * EnsureCanvas keeps one texture between frames for as long as the size stays the same. On the
 * canvas way the render target must be set back to the window before the copy.
 */
#include "app/DrawingSurface.h"

#include <algorithm>
#include <cmath>

#include "looks/SceneRenderer.h"

namespace skyvolley {

// An output of 8192 x 2048 has scale 0.5 and gives 4096 x 1024. For 40960 x 2 the short side would
// round to 0, so it is raised to 1.
DrawingSurface::Size DrawingSurface::Capped(Size output) {
    const int longer = std::max(output.width, output.height);
    if (longer <= kMaxSide) {
        return output;
    }
    const double scale = static_cast<double>(kMaxSide) / longer;
    return {std::max(1, static_cast<int>(std::lround(output.width * scale))),
            std::max(1, static_cast<int>(std::lround(output.height * scale)))};
}

// The canvas is owned here but the renderer is only borrowed. SDL frees a renderer's textures
// along with it, so this object has to go first.
DrawingSurface::~DrawingSurface() {
    if (canvas_ != nullptr) {
        SDL_DestroyTexture(canvas_);
    }
}

bool DrawingSurface::EnsureCanvas(Size size, std::string& error) {
    if (canvas_ != nullptr && canvasSize_ == size) {
        return true;
    }
    // The old canvas is freed before the new one is made, so two large ones never exist together.
    // Clearing the size keeps it true if the creation fails.
    if (canvas_ != nullptr) {
        SDL_DestroyTexture(canvas_);
        canvas_ = nullptr;
        canvasSize_ = {};
    }
    canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                size.width, size.height);
    if (canvas_ == nullptr) {
        error = std::string("cannot make a canvas to draw the large window in: ") + SDL_GetError();
        return false;
    }
    canvasSize_ = size;
    return true;
}

bool DrawingSurface::Draw(SceneRenderer& scene, GameScene& game, Size output, std::string& error) {
    const Size drawn = Capped(output);
    if (drawn == output) {
        if (canvas_ != nullptr) {
            // Back to a usual size: the canvas's memory goes with it.
            SDL_DestroyTexture(canvas_);
            canvas_ = nullptr;
            canvasSize_ = {};
        }
        return scene.Draw(game, output.width, output.height, error);
    }
    if (!EnsureCanvas(drawn, error)) {
        return false;
    }
    if (SDL_SetRenderTarget(renderer_, canvas_) != 0) {
        error = std::string("cannot draw into the canvas: ") + SDL_GetError();
        return false;
    }
    const bool drawnOk = scene.Draw(game, drawn.width, drawn.height, error);
    // Comes before the check of drawnOk, so a failed scene does not leave later drawing aimed at
    // the canvas.
    if (SDL_SetRenderTarget(renderer_, nullptr) != 0) {
        error = std::string("cannot draw into the window again: ") + SDL_GetError();
        return false;
    }
    if (!drawnOk) {
        return false;
    }
    // The drawing leaves its own clip behind, which would cut the scaled copy to the canvas.
    if (SDL_RenderSetViewport(renderer_, nullptr) != 0 ||
        SDL_RenderSetClipRect(renderer_, nullptr) != 0) {
        error = std::string("cannot reset the window's drawing area: ") + SDL_GetError();
        return false;
    }
    if (SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr) != 0) {
        error = std::string("cannot scale the canvas up to the window: ") + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace skyvolley
