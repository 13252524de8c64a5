/*
 * Draws into an SDL surface in memory through a software renderer, and copies the result out as
 * RGBA bytes or a PNG. Create makes both or neither, so an existing target has a valid pair, which
 * it owns. SavePng goes through ReadPixels, and failures reach the caller as a text in `error`.
 */
#include "platform/render/OffscreenTarget.h"

#include "platform/render/PngWriter.h"

namespace platform {

namespace {

// Far beyond any screen; keeps a mistyped size from asking for gigabytes.
constexpr int kLargestSide = 8192;

}  // namespace

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height,
                                                         std::string& error) {
    // At the limit a picture takes 8192 * 8192 * 4 bytes, or 256 MiB.
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
        error = "picture size " + std::to_string(width) + "x" + std::to_string(height) +
                " is out of range (1 to " + std::to_string(kLargestSide) + " per side)";
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = std::string("cannot make a picture to draw into: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        error = std::string("cannot create the software renderer: ") + SDL_GetError();
        // The renderer would only have borrowed the surface, so it has to be freed here.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(surface, renderer, width, height));
}

OffscreenTarget::~OffscreenTarget() {
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

bool OffscreenTarget::ReadPixels(std::vector<std::uint8_t>& rgba, std::string& error) const {
    // Four bytes per pixel with no padding between rows: 640x360 needs 921600 bytes, at 2560 per
    // row.
    rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width_ * 4) !=
        0) {
        error = std::string("cannot read the drawn picture: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool OffscreenTarget::SavePng(const std::filesystem::path& file, std::string& error) const {
    std::vector<std::uint8_t> rgba;
    if (!ReadPixels(rgba, error)) {
        return false;
    }
    return WritePng(file, width_, height_, rgba, width_ * 4, error);
}

}  // namespace platform
