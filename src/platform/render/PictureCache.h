#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/PainterRegistry.h"
#include "platform/render/Renderer2D.h"

namespace platform {

// Keeps the still pictures of looks as textures: a look's still part is painted once for each
// state it is shown in (key, size in output pixels, tint, value, pressed, greyed, ...) and then
// only copied, which on the software renderer is many times cheaper than painting its shapes
// again. Its live part is drawn over the copy every frame. Pictures beyond the budget are let
// go, least recently used first, and destroyed at the next frame's start.
//
// A look that changes size frame after frame (a panel growing in, a pulsing pickup) would need
// a new picture every frame; once that has gone on for a few frames it is painted directly
// instead, until it settles.
class PictureCache {
  public:
    static constexpr std::size_t kDefaultPixelBudget = 24u << 20;  // about 96 MB of RGBA
    static constexpr int kLargestSide = 4096;
    // After missing the cache this many frames in a row, a look is painted directly.
    static constexpr int kChurnFrames = 3;
    // Opaque pixels at the middle of a picture, this many or more, are copied without blending.
    static constexpr int kSmallestOpaqueCore = 2500;

    explicit PictureCache(SDL_Renderer* renderer, std::size_t pixelBudget = kDefaultPixelBudget);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Draws the look for the paint in the renderer's current space: the still picture from the
    // cache (painted now if it is not there) and the live part over it. Falls back to painting
    // the still part directly when no picture can be made (a renderer without render targets,
    // a picture too large).
    void Draw(Renderer2D& renderer, const Look& look, const platform::Paint& paint);

    // Destroys the pictures let go during the last frame; call once the frame is sent.
    void EndFrame();

    std::size_t size() const { return entries_.size(); }
    std::size_t pixels() const { return pixels_; }
    // How many pictures were painted (not found in the cache).
    std::size_t paintCount() const { return paintCount_; }

  private:
    void DrawStill(Renderer2D& renderer, const Look& look, const platform::Paint& paint);
    void DrawAnimationFrame(Renderer2D& renderer, const Look& look, const platform::Paint& paint);

    struct Entry {
        std::string id;
        SDL_Texture* texture = nullptr;
        std::size_t pixels = 0;
        PictureCover cover;
    };
    using Order = std::list<Entry>;

    const Entry* PictureFor(Renderer2D& renderer, const Look& look, const Paint& paint,
                            UiRect bounds, int width, int height);
    const Entry* PaintPicture(Renderer2D& renderer, const Look& look, const platform::Paint& paint,
                              UiRect bounds, int width, int height);
    bool EnsureScratch(int width, int height);
    void MakeId(const platform::Paint& paint, int width, int height, const ColorFilter& filter,
                bool animated);
    bool Settled(const std::string& look, int width, int height);
    // What of the picture just painted (in pixelsScratch_) is opaque.
    PictureCover CoverOfScratch(int width, int height) const;
    void EvictBeyondBudget();

    SDL_Renderer* renderer_;
    std::size_t budget_;
    std::size_t pixels_ = 0;
    Order order_;  // most recently used first
    std::unordered_map<std::string, Order::iterator> entries_;
    std::vector<SDL_Texture*> evicted_;
    SDL_Texture* scratch_ = nullptr;  // the render target pictures are painted in
    int scratchWidth_ = 0;
    int scratchHeight_ = 0;
    bool targetsWork_ = true;
    std::size_t paintCount_ = 0;
    std::string id_;
    std::size_t sizeAt_ = 0;  // where the size begins in id_
    // Per look and state (all but the size): the last frame it missed the cache, and for how
    // many frames in a row it has.
    struct Churn {
        std::uint64_t lastMiss = 0;
        int streak = 0;
        int width = 0;
        int height = 0;
    };
    std::unordered_map<std::string, Churn> churn_;
    std::uint64_t frame_ = 1;
    std::vector<std::uint8_t> pixelsScratch_;
};

}  // namespace platform
