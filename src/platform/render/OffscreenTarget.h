#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A software renderer drawing into a picture in memory: the headless game's screen. It needs
// no window and no video driver, so screenshots work wherever the game runs.
class OffscreenTarget {
  public:
    // On failure returns nothing and says why.
    static std::unique_ptr<OffscreenTarget> Create(int width, int height, std::string& error);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The drawn frame as RGBA rows, top to bottom.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, std::string& error) const;
    bool SavePng(const std::filesystem::path& file, std::string& error) const;

  private:
    OffscreenTarget(SDL_Surface* surface, SDL_Renderer* renderer, int width, int height)
        : surface_(surface), renderer_(renderer), width_(width), height_(height) {}

    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    int width_;
    int height_;
};

}  // namespace platform
