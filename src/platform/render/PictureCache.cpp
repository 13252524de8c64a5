/*
 * Draws a look's still part by copying a texture painted earlier, and paints that texture on a
 * miss. Draw sends an animated look through DrawAnimationFrame and others through DrawStill,
 * followed by the live painter. DrawStill works out the pixel size and asks PictureFor, which
 * looks up the id that MakeId leaves in id_. A miss must pass Settled before PaintPicture paints
 * into the shared scratch target, reads the pixels back and keeps them as a static texture. When
 * no picture comes back, the still part is painted directly.
 */
#include "platform/render/PictureCache.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace platform {

namespace {

// Pictures are made to the pixel; small changes of scale (a pulse) make new ones, so they are
// kept as whole pixels and copied at that size.
int PixelsFor(float length) {
    // Rounds up so that the pixels cover the whole length, less a thousandth so that float noise
    // adds no extra pixel: 100.0004 gives 100, 100.2 gives 101.
    return static_cast<int>(std::ceil(length - 1e-3f));
}

void AppendNumber(std::string& id, long value) {
    // The bar keeps 1 followed by 23 distinct from 12 followed by 3.
    id += std::to_string(value);
    id += '|';
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, std::size_t pixelBudget)
    : renderer_(renderer), budget_(pixelBudget) {
    targetsWork_ = renderer_ != nullptr && SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
}

PictureCache::~PictureCache() {
    // Frees the textures waiting in evicted_, which order_ no longer holds; the loop below frees
    // the rest.
    EndFrame();
    for (Entry& entry : order_) {
        SDL_DestroyTexture(entry.texture);
    }
    if (scratch_ != nullptr) {
        SDL_DestroyTexture(scratch_);
    }
}

void PictureCache::Draw(Renderer2D& renderer, const Look& look, const platform::Paint& paint) {
    if (look.frameSeconds > 0.0f) {
        DrawAnimationFrame(renderer, look, paint);
        return;
    }
    // The spin is taken back for the still part only, so one unturned picture serves any angle.
    // Restore runs before the live part, which keeps the turned space.
    if (look.still && look.upright && paint.spin.z != 0.0f) {
        renderer.Save();
        renderer.Rotate(-paint.spin.z);
        DrawStill(renderer, look, paint);
        renderer.Restore();
    } else if (look.still) {
        DrawStill(renderer, look, paint);
    }
    if (look.live) {
        platform::Paint live = paint;
        // The live painter gets a copy of the paint that points at this cache, so it can draw
        // further looks through it.
        live.pictures = this;
        look.live(renderer, live);
    }
}

void PictureCache::DrawAnimationFrame(Renderer2D& renderer, const Look& look,
                                      const platform::Paint& paint) {
    if (!look.still || paint.age < 0.0 || paint.age > look.lastingSeconds) {
        return;
    }
    platform::Paint frame = paint;
    const double step = look.frameSeconds;
    // Ages within one step share a picture: with a step of 0.05, age 0.12 becomes 0.10.
    frame.age = std::floor(paint.age / step) * step;
    // Folding the seed bounds how many pictures an animation can need; max keeps zero variants
    // from dividing by zero.
    frame.seed = paint.seed % std::max(look.variants, 1u);
    DrawStill(renderer, look, frame);
}

void PictureCache::DrawStill(Renderer2D& renderer, const Look& look, const platform::Paint& paint) {
    // A look that is not at rest bypasses the cache, so its passing states leave no pictures
    // behind.
    if (look.atRest && !look.atRest(paint)) {
        look.still(renderer, paint);
        return;
    }
    // The bleed is a share of the shorter side and widens all four sides: 0.1 on a 100 by 50 paint
    // adds 5 each way, giving 110 by 60.
    const float bleed = look.bleed * std::min(paint.size.x, paint.size.y);
    const UiRect inner = paint.bounds();
    const UiRect bounds{inner.x - bleed, inner.y - bleed, inner.width + 2.0f * bleed,
                        inner.height + 2.0f * bleed};
    const float scale = renderer.PixelScale();
    const int width = PixelsFor(bounds.width * scale);
    const int height = PixelsFor(bounds.height * scale);
    const Entry* picture = nullptr;
    // Inside another picture the look is painted directly, because the one scratch target is in
    // use and BeginPicture does not nest.
    if (targetsWork_ && !renderer.inPicture() && width > 0 && height > 0 && width <= kLargestSide &&
        height <= kLargestSide) {
        picture = PictureFor(renderer, look, paint, bounds, width, height);
    }
    if (picture != nullptr) {
        // The picture is painted at the output's own scale from the bounds' corner; its last
        // column and row take up the part of a pixel the bounds leave over.
        const UiRect covered{bounds.x, bounds.y, static_cast<float>(width) / scale,
                             static_cast<float>(height) / scale};
        renderer.DrawPicture(picture->texture, covered, picture->cover);
    } else if (width > 0 && height > 0) {
        look.still(renderer, paint);
    }
}

// Whatever changes the painted pixels must go into the id, or an outdated picture would be copied.
// The filter's alpha is absent because BeginPicture sets it to 1 and DrawPicture applies it to the
// copy.
void PictureCache::MakeId(const platform::Paint& paint, int width, int height,
                          const ColorFilter& filter, bool animated) {
    const auto byte = [](float v) { return std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    id_.clear();
    id_.append(paint.key).append("|").append(paint.shape).append("|");
    AppendNumber(id_, (byte(paint.tint.r) << 24) | (byte(paint.tint.g) << 16) |
                          (byte(paint.tint.b) << 8) | byte(paint.tint.a));
    // The factor sets how small a change makes a new picture: 0.5001 and 0.5004 both become 500,
    // 0.501 becomes 501.
    AppendNumber(id_, std::lround(paint.value * 1000.0f));
    AppendNumber(id_, std::lround(paint.pixelsPerUnit * 100.0f));
    AppendNumber(id_, std::lround(filter.saturation * 100.0f));
    AppendNumber(id_, std::lround(filter.brightness * 100.0f));
    AppendNumber(id_, (paint.pressed ? 1 : 0) | (paint.dimmed ? 2 : 0) | (paint.world ? 4 : 0));
    // Age would make a still look miss on every frame, so age and seed count only for animated
    // looks.
    if (animated) {
        AppendNumber(id_, std::lround(paint.age * 1e4));
        AppendNumber(id_, static_cast<long>(paint.seed));
    }
    // The size comes last, so the text before sizeAt_ names the look and its state at any size;
    // Settled uses it as its key.
    sizeAt_ = id_.size();
    AppendNumber(id_, width);
    AppendNumber(id_, height);
}

// Decides whether a missed look is worth a picture. Misses with a new size on frames 10, 11 and 12
// bring the streak to 1, 2 and 3, and the third returns false. A miss at an unchanged size on
// frame 13 sets it back to 1, so a picture is made. A second miss within one frame leaves the
// streak alone.
bool PictureCache::Settled(const std::string& look, int width, int height) {
    Churn& churn = churn_[look];
    const bool resized = churn.width != width || churn.height != height;
    if (churn.lastMiss + 1 == frame_ && resized) {
        ++churn.streak;
    } else if (churn.lastMiss != frame_) {
        churn.streak = 1;  // the first miss, or a look that kept its size since: keep it
    }
    churn.lastMiss = frame_;
    churn.width = width;
    churn.height = height;
    return churn.streak < kChurnFrames;
}

const PictureCache::Entry* PictureCache::PictureFor(Renderer2D& renderer, const Look& look,
                                                    const platform::Paint& paint, UiRect bounds,
                                                    int width, int height) {
    MakeId(paint, width, height, renderer.filter(), look.frameSeconds > 0.0f);
    if (const auto found = entries_.find(id_); found != entries_.end()) {
        // Splicing moves the entry to the front without invalidating the list iterators held in
        // entries_.
        order_.splice(order_.begin(), order_, found->second);
        return &*found->second;
    }
    if (!Settled(id_.substr(0, sizeAt_), width, height)) {
        return nullptr;  // still changing: painted directly
    }
    return PaintPicture(renderer, look, paint, bounds, width, height);
}

const PictureCache::Entry* PictureCache::PaintPicture(Renderer2D& renderer, const Look& look,
                                                      const platform::Paint& paint, UiRect bounds,
                                                      int width, int height) {
    if (!EnsureScratch(width, height)) {
        return nullptr;
    }
    // The same scale as on screen, so that the picture is copied pixel for pixel, never
    // stretched: a stretched copy costs the software renderer several times a plain one.
    const float scale = renderer.PixelScale();
    // Puts the bounds' corner at pixel 0,0: with bounds.x at -5 and a scale of 2, the offset is 10
    // and -5 * 2 + 10 is 0.
    const Affine toPixels{scale, 0.0f, 0.0f, scale, -bounds.x * scale, -bounds.y * scale};
    if (!renderer.BeginPicture(scratch_, width, height, toPixels)) {
        // Turned off for the life of this cache, so later looks go straight to direct painting and
        // this is logged once.
        targetsWork_ = false;
        Log::Line(std::string("Render: cannot paint into textures, drawing every look afresh (") +
                  SDL_GetError() + ")");
        return nullptr;
    }
    look.still(renderer, paint);
    ++paintCount_;
    if (!renderer.EndPicture(pixelsScratch_)) {
        return nullptr;
    }
    // The scratch target is reused for the next picture, so the pixels move to a texture of their
    // own, in the byte order EndPicture delivers.
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr ||
        SDL_UpdateTexture(texture, nullptr, pixelsScratch_.data(), width * 4) != 0 ||
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND) != 0) {
        Log::Line(std::string("Render: cannot keep a picture of \"") + std::string(paint.key) +
                  "\": " + SDL_GetError());
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        return nullptr;
    }
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    order_.push_front({id_, texture, pixels, CoverOfScratch(width, height)});
    entries_.emplace(id_, order_.begin());
    pixels_ += pixels;
    // Runs after the new entry is at the front, which eviction spares, so the pointer returned
    // below stays valid.
    EvictBeyondBudget();
    return &order_.front();
}

PictureCover PictureCache::CoverOfScratch(int width, int height) const {
    PictureCover cover;
    cover.width = width;
    cover.height = height;
    const auto opaqueAt = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                                  4 +
                              3;
        return pixelsScratch_[i] == 255;
    };
    cover.opaque = true;
    for (std::size_t i = 3; cover.opaque && i < pixelsScratch_.size(); i += 4) {
        cover.opaque = pixelsScratch_[i] == 255;
    }
    // The core grows outward from the middle pixel, so without an opaque one there is no core to
    // look for.
    if (cover.opaque || !opaqueAt(width / 2, height / 2)) {
        return cover;
    }
    // The opaque run through the middle row, grown up and down while whole rows of it stay
    // opaque: the face of a tile or a button, inside its soft rim and shadow.
    int left = width / 2;
    int right = left + 1;
    while (left > 0 && opaqueAt(left - 1, height / 2)) {
        --left;
    }
    while (right < width && opaqueAt(right, height / 2)) {
        ++right;
    }
    const auto rowOpaque = [&](int y) {
        for (int x = left; x < right; ++x) {
            if (!opaqueAt(x, y)) {
                return false;
            }
        }
        return true;
    };
    int top = height / 2;
    int bottom = top + 1;
    while (top > 0 && rowOpaque(top - 1)) {
        --top;
    }
    while (bottom < height && rowOpaque(bottom)) {
        ++bottom;
    }
    const int area = (right - left) * (bottom - top);
    // Four more copies pay only for a core that takes a good share of a sizeable picture.
    if (area >= kSmallestOpaqueCore && area * 10 >= width * height * 3) {
        cover.core = {left, top, right - left, bottom - top};
    }
    return cover;
}

bool PictureCache::EnsureScratch(int width, int height) {
    if (scratch_ != nullptr && width <= scratchWidth_ && height <= scratchHeight_) {
        return true;
    }
    // Each side only grows: 300 by 100 followed by a need for 100 by 200 gives 300 by 200.
    const int newWidth = std::max(width, scratchWidth_);
    const int newHeight = std::max(height, scratchHeight_);
    SDL_Texture* scratch = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, newWidth, newHeight);
    if (scratch == nullptr) {
        Log::Line(std::string("Render: cannot make a texture to paint pictures in: ") +
                  SDL_GetError());
        return false;
    }
    if (scratch_ != nullptr) {
        evicted_.push_back(scratch_);
    }
    scratch_ = scratch;
    scratchWidth_ = newWidth;
    scratchHeight_ = newHeight;
    return true;
}

void PictureCache::EvictBeyondBudget() {
    // The newest picture always stays, however large.
    while (pixels_ > budget_ && order_.size() > 1) {
        Entry& oldest = order_.back();
        // Destruction waits for EndFrame, since this frame may already have drawn the texture.
        evicted_.push_back(oldest.texture);
        pixels_ -= oldest.pixels;
        // The id lives inside the entry, so the map is cleaned before the entry is popped.
        entries_.erase(oldest.id);
        order_.pop_back();
    }
}

void PictureCache::EndFrame() {
    for (SDL_Texture* texture : evicted_) {
        SDL_DestroyTexture(texture);
    }
    evicted_.clear();
    ++frame_;
    if (frame_ % kChurnFrames == 0) {
        // A look that missed neither this frame nor the one before cannot continue a streak: once
        // frame_ is 6, a miss at 5 is kept and one at 4 is dropped.
        std::erase_if(churn_,
                      [this](const auto& entry) { return entry.second.lastMiss + 1 < frame_; });
    }
}

}  // namespace platform
