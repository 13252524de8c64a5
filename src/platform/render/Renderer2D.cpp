/*
 * Turns shapes, gradients and pictures into SDL draw calls, applying the current transform and
 * colour filter as vertices are added. Shapes gather in vertices_ and indices_ as one batch, which
 * Flush sends when the texture changes, the batch grows large, or a clip, target change or plain
 * copy must keep its place in the order. BeginFrame resets this state; EndFrame sends what is left
 * and reports the first SDL error. BeginPicture and EndPicture redirect drawing to a texture and
 * then restore the saved state. The screen clear waits for the first drawing, so a picture
 * covering the screen can take its place.
 */
#include "platform/render/Renderer2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/render/ShapeBuilder.h"

namespace platform {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
// A batch is sent once it holds this many vertices, to keep SDL's own buffers modest.
constexpr std::size_t kBatchVertexLimit = 1u << 15;
// A picture's pixel at least this opaque was fully covered before blending rounded it down.
constexpr unsigned kOpaqueAfterBlending = 240;

// Clamping comes first because brightness can push a channel above 1, which would not fit a byte;
// 0.5 becomes 128.
std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// The result applies the right-hand transform first, then this one. A scale of 2 times a move by 3
// has tx = 2 * 3 = 6, so the move is measured in scaled units.
Affine Affine::operator*(const Affine& first) const {
    return {a * first.a + c * first.b,        b * first.a + d * first.b,
            a * first.c + c * first.d,        b * first.c + d * first.d,
            a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
}

float Affine::ScaleFactor() const {
    // The root of the area's growth, which turning does not affect: scaling by 2 and 8 gives 4.
    return std::sqrt(std::abs(a * d - b * c));
}

Renderer2D::Renderer2D(SDL_Renderer* renderer) : renderer_(renderer) {}

void Renderer2D::Fail(const std::string& what) {
    // The first error is kept until the next BeginFrame, since later ones may only follow from it.
    // SDL's text is copied now because another SDL call can replace it.
    if (error_.empty()) {
        error_ = what + ": " + SDL_GetError();
    }
}

void Renderer2D::BeginFrame(const Viewport& viewport, Color barColor) {
    viewport_ = viewport;
    // Drops saves and filters left open by the last frame, so an unbalanced Save does not carry
    // over.
    stack_.clear();
    filter_ = {};
    transform_ = {viewport.scale(),   0.0f, 0.0f, viewport.scale(), viewport.offset().x,
                  viewport.offset().y};
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    drawCalls_ = 0;
    verticesSent_ = 0;
    error_.clear();

    if (SDL_RenderSetClipRect(renderer_, nullptr) != 0) {
        Fail("SDL_RenderSetClipRect");
    }
    if (SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND) != 0) {
        Fail("SDL_SetRenderDrawBlendMode");
    }
    // The filter has just been reset, so the bar colour goes through unchanged apart from its
    // conversion to bytes.
    barColor_ = Filtered(barColor);
    barColor_.a = 255;
    // Only marks the clear; ClearIfPending or ClearBarsOnly carries it out before the first draw
    // reaches the screen.
    clearPending_ = true;
    const PixelRect area = viewport.area();
    screenClip_ = {area.x, area.y, area.width, area.height};
    ApplyClip(screenClip_);
}

bool Renderer2D::EndFrame(std::string& error) {
    Flush();
    // Flush clears only when it has triangles to send, so this covers a frame in which nothing was
    // drawn.
    ClearIfPending();
    if (!error_.empty()) {
        error = error_;
        return false;
    }
    return true;
}

void Renderer2D::ClearIfPending() {
    // While a picture is being painted the target is its texture, so the screen's clear stays
    // pending.
    if (!clearPending_ || picture_.active) {
        return;
    }
    clearPending_ = false;
    // SDL_RenderClear ignores the clip, so the bars outside the screen area are filled too.
    if (SDL_SetRenderDrawColor(renderer_, barColor_.r, barColor_.g, barColor_.b, 255) != 0 ||
        SDL_RenderClear(renderer_) != 0) {
        Fail("SDL_RenderClear");
    }
}

// True while the clear is still pending, the clip is the full screen area and the target encloses
// that area. An opaque copy then hides whatever a clear would have put there.
bool Renderer2D::CoversTheScreen(const SDL_Rect& target) const {
    return clearPending_ && !picture_.active && activeClip_.x == screenClip_.x &&
           activeClip_.y == screenClip_.y && activeClip_.w == screenClip_.w &&
           activeClip_.h == screenClip_.h && target.x <= screenClip_.x &&
           target.y <= screenClip_.y && target.x + target.w >= screenClip_.x + screenClip_.w &&
           target.y + target.h >= screenClip_.y + screenClip_.h;
}

void Renderer2D::ClearBarsOnly() {
    clearPending_ = false;
    const int width = viewport_.outputWidth();
    const int height = viewport_.outputHeight();
    const SDL_Rect& area = screenClip_;
    // Top and bottom bars span the full width, side bars only the area's height, so none overlap.
    // For a 1000 by 600 output and an 800 by 600 area at x 100, the first two are empty and the
    // sides are 100 by 600 each.
    const std::array<SDL_Rect, 4> bars{
        SDL_Rect{0, 0, width, area.y},
        SDL_Rect{0, area.y + area.h, width, height - area.y - area.h},
        SDL_Rect{0, area.y, area.x, area.h},
        SDL_Rect{area.x + area.w, area.y, width - area.x - area.w, area.h},
    };
    const bool anyBar = std::any_of(bars.begin(), bars.end(),
                                    [](const SDL_Rect& bar) { return bar.w > 0 && bar.h > 0; });
    if (!anyBar) {
        return;
    }
    // The bars lie outside the screen clip, so clipping goes off while they are filled. The blend
    // mode and clip are put back afterwards, as the rest of the frame relies on them.
    if (SDL_RenderSetClipRect(renderer_, nullptr) != 0 ||
        SDL_SetRenderDrawColor(renderer_, barColor_.r, barColor_.g, barColor_.b, 255) != 0 ||
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE) != 0) {
        Fail("SDL_SetRenderDrawColor");
    }
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0 && SDL_RenderFillRect(renderer_, &bar) != 0) {
            Fail("SDL_RenderFillRect");
        }
    }
    if (SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND) != 0) {
        Fail("SDL_SetRenderDrawBlendMode");
    }
    ApplyClip(activeClip_);
}

// The clip is not part of what is saved: Restore leaves a ClipTo in force until ResetClip or
// another ClipTo.
void Renderer2D::Save() {
    stack_.push_back({transform_, filter_});
}

void Renderer2D::Restore() {
    // A Restore without a matching Save leaves the transform and filter as they are.
    if (stack_.empty()) {
        return;
    }
    transform_ = stack_.back().transform;
    filter_ = stack_.back().filter;
    stack_.pop_back();
}

void Renderer2D::Translate(UiVector offset) {
    // Multiplying on the right makes the new step act first on a point, so offsets are in the
    // current, already scaled and turned space. Rotate and Scale follow the same rule.
    transform_ = transform_ * Affine{1.0f, 0.0f, 0.0f, 1.0f, offset.x, offset.y};
}

void Renderer2D::Rotate(float degreesCounterClockwise) {
    // Screen y runs down, so a turn that looks counter-clockwise has a negative angle here.
    const float angle = -degreesCounterClockwise * kDegrees;
    const float cs = std::cos(angle);
    const float sn = std::sin(angle);
    // For 90 degrees cs is 0 and sn is -1, so the point (1, 0) goes to (0, -1), which is up on
    // screen.
    transform_ = transform_ * Affine{cs, sn, -sn, cs, 0.0f, 0.0f};
}

void Renderer2D::Scale(float sx, float sy) {
    transform_ = transform_ * Affine{sx, 0.0f, 0.0f, sy, 0.0f, 0.0f};
}

void Renderer2D::MultiplyAlpha(float alpha) {
    // Factors multiply, so nested fades add up: 0.5 within 0.5 leaves 0.25. The clamp means a call
    // can fade further but not undo an outer fade.
    filter_.alpha *= std::clamp(alpha, 0.0f, 1.0f);
}

void Renderer2D::Desaturate(float amount) {
    // Works on the saturation that remains: two calls with 0.5 leave a quarter of it.
    filter_.saturation *= 1.0f - std::clamp(amount, 0.0f, 1.0f);
}

void Renderer2D::MultiplyBrightness(float factor) {
    // There is no upper limit here; ToByte cuts off channels that end up above 1.
    filter_.brightness *= std::max(factor, 0.0f);
}

SDL_Color Renderer2D::Filtered(Color color) const {
    // Ink handles brightness and saturation but keeps the colour's own alpha, so the filter's
    // alpha is applied here.
    SDL_Color shade = Ink(color);
    shade.a = ToByte(color.a * filter_.alpha);
    return shade;
}

SDL_Color Renderer2D::Ink(Color color) const {
    float r = color.r * filter_.brightness;
    float g = color.g * filter_.brightness;
    float b = color.b * filter_.brightness;
    if (filter_.saturation < 1.0f) {
        // Each channel moves toward the weighted grey. Pure red at saturation 0.5 has a grey of
        // 0.2126, so red becomes about 0.606 and the others about 0.106; at saturation 0 all three
        // are equal.
        const float grey = 0.2126f * r + 0.7152f * g + 0.0722f * b;
        r = grey + (r - grey) * filter_.saturation;
        g = grey + (g - grey) * filter_.saturation;
        b = grey + (b - grey) * filter_.saturation;
    }
    return {ToByte(r), ToByte(g), ToByte(b), ToByte(color.a)};
}

void Renderer2D::ApplyClip(const SDL_Rect& rect) {
    // Remembered so that BeginPicture can save the clip, ClearBarsOnly can put it back and
    // CoversTheScreen can compare it.
    activeClip_ = rect;
    if (SDL_RenderSetClipRect(renderer_, &rect) != 0) {
        Fail("SDL_RenderSetClipRect");
    }
}

// SDL clips to upright rectangles, so a turned rect is clipped to the box around its four corners.
// The result is cut to the screen area or the current picture, not to the previous clip, so a
// second call replaces the first.
void Renderer2D::ClipTo(UiRect rect) {
    // Shapes already batched belong under the old clip and must be sent before it changes.
    Flush();
    const std::array<UiVector, 4> corners{
        transform_.Apply(rect.position()),
        transform_.Apply({rect.right(), rect.top()}),
        transform_.Apply({rect.right(), rect.bottom()}),
        transform_.Apply({rect.left(), rect.bottom()}),
    };
    float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const UiVector& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    // Rounding outward keeps partly covered pixels: from 10.4 to 20.2 becomes 10 to 21, a width of
    // 11.
    SDL_Rect wanted{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)), 0, 0};
    wanted.w = static_cast<int>(std::ceil(right)) - wanted.x;
    wanted.h = static_cast<int>(std::ceil(bottom)) - wanted.y;
    const SDL_Rect bounds =
        picture_.active ? SDL_Rect{0, 0, picture_.width, picture_.height} : screenClip_;
    SDL_Rect clipped{};
    if (SDL_IntersectRect(&wanted, &bounds, &clipped) == SDL_FALSE) {
        // No overlap gives an empty clip; passing null to SDL instead would turn clipping off.
        clipped = {bounds.x, bounds.y, 0, 0};
    }
    ApplyClip(clipped);
}

void Renderer2D::ResetClip() {
    Flush();
    ApplyClip(picture_.active ? SDL_Rect{0, 0, picture_.width, picture_.height} : screenClip_);
}

// Redirects drawing to the target until EndPicture. Pictures do not nest, because picture_ holds a
// single saved state. False means nothing was redirected; after true, EndPicture must follow to
// bring back the old target and state.
bool Renderer2D::BeginPicture(SDL_Texture* target, int width, int height, const Affine& toPixels) {
    if (picture_.active || target == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    // Sent while the old target is still set, or shapes batched earlier would land in the picture.
    Flush();
    SDL_Texture* previousTarget = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, target) != 0) {
        return false;
    }
    // The stack depth is saved too, so EndPicture can drop saves left open while painting.
    picture_ = {true,    width,         height,      transform_,
                filter_, stack_.size(), activeClip_, previousTarget};
    transform_ = toPixels;
    // The fade is applied when the finished picture is copied; keeping it here would apply it
    // twice. Brightness and saturation stay and become part of the pixels.
    filter_.alpha = 1.0f;
    const SDL_Rect whole{0, 0, width, height};
    // The target may be larger than this picture and hold an earlier one. Filling with blending
    // off writes transparent pixels over just the part in use.
    if (SDL_RenderSetClipRect(renderer_, &whole) != 0 ||
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE) != 0 ||
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0) != 0 ||
        SDL_RenderFillRect(renderer_, &whole) != 0 ||
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND) != 0) {
        Fail("clearing a picture");
    }
    return true;
}

// Delivers tightly packed rows with straight, not premultiplied, colour. The target, transform,
// filter and clip are restored even when reading fails.
bool Renderer2D::EndPicture(std::vector<std::uint8_t>& rgba) {
    if (!picture_.active) {
        return false;
    }
    // The last shapes must reach the target before its pixels are read.
    Flush();
    rgba.resize(static_cast<std::size_t>(picture_.width) *
                static_cast<std::size_t>(picture_.height) * 4);
    const SDL_Rect whole{0, 0, picture_.width, picture_.height};
    bool read = SDL_RenderReadPixels(renderer_, &whole, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                     picture_.width * 4) == 0;
    if (!read) {
        Fail("reading a picture back");
    }
    for (std::size_t i = 0; read && i < rgba.size(); i += 4) {
        const unsigned alpha = rgba[i + 3];
        if (alpha >= kOpaqueAfterBlending) {
            // Covered: SDL's blending drops a step of alpha for every translucent layer laid on
            // an opaque ground, which would leave a full picture never quite opaque.
            rgba[i + 3] = 255;
        }
        // Blending onto transparent black leaves colours multiplied by alpha, and this divides it
        // out again: half-covered white reads as 128 with alpha 128 and becomes 255. The local
        // alpha is still the value read, so a pixel just raised to 255 is divided by its old
        // alpha.
        if (alpha != 0 && alpha != 255) {
            for (std::size_t k = 0; k < 3; ++k) {
                rgba[i + k] = static_cast<std::uint8_t>(
                    std::min(255u, (rgba[i + k] * 255u + alpha / 2) / alpha));
            }
        }
    }
    if (SDL_SetRenderTarget(renderer_, picture_.previousTarget) != 0) {
        Fail("SDL_SetRenderTarget");
    }
    transform_ = picture_.transform;
    filter_ = picture_.filter;
    // Taking the smaller size means the stack can only be cut back to its old depth, not grown.
    stack_.resize(std::min(stack_.size(), picture_.depth));
    picture_.active = false;
    // Comes after the target is switched back, since the saved clip belongs to that target.
    ApplyClip(picture_.clip);
    return read;
}

// Must be called before a shape adds vertices: a flush empties the arrays, and indices already
// worked out would point nowhere. The size is tested only here, so one shape can carry a batch
// past the limit.
void Renderer2D::UseTexture(SDL_Texture* texture) {
    if (texture != batchTexture_ || vertices_.size() >= kBatchVertexLimit) {
        Flush();
        batchTexture_ = texture;
    }
}

int Renderer2D::AddVertex(UiVector outputPoint, SDL_Color color, SDL_FPoint uv) {
    vertices_.push_back({{outputPoint.x, outputPoint.y}, color, uv});
    return static_cast<int>(vertices_.size() - 1);
}

void Renderer2D::AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void Renderer2D::Flush() {
    // Vertices that no triangle refers to draw nothing and are dropped.
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    ClearIfPending();
    if (SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size())) != 0) {
        Fail("SDL_RenderGeometry");
    }
    ++drawCalls_;
    verticesSent_ += vertices_.size();
    vertices_.clear();
    indices_.clear();
}

int Renderer2D::CircleSegments(float radius) const {
    return Shapes().CircleSegments(radius);
}

// The shape is filled up to half a fringe inside its outline; the fringe then fades from the
// colour to nothing across the outline, which is what anti-aliases the edge.
void Renderer2D::FillConvex(std::span<const UiVector> points, std::span<const Color> colors,
                            float fringePixels) {
    EmitPolygon(points, colors, fringePixels, nullptr);
}

// Works for outlines that bend inward, as long as straight lines from the centre to the outline
// stay inside the shape; the fill is a fan from that point.
void Renderer2D::FillStarShaped(UiVector center, std::span<const UiVector> points, Color color) {
    shapeColors_.assign(points.size(), color);
    EmitPolygon(points, shapeColors_, 1.0f, &center);
}

// Works in output pixels, so the fringe keeps its width at any scale. It merges coinciding points,
// finds the outward normals, adds an inner and an outer vertex per point, fills the inside as a
// fan and joins the pairs into a fringe. Fewer than three points, or fewer colours than points,
// draw nothing.
void Renderer2D::EmitPolygon(std::span<const UiVector> points, std::span<const Color> colors,
                             float fringePixels, const UiVector* fanCenter) {
    if (points.size() < 3 || colors.size() < points.size() || filter_.alpha <= 0.0f) {
        return;
    }
    UseTexture(nullptr);
    // Points that fall together (the corners of a rounded rect whose radius is half its side)
    // would make edges without a direction, and their corners' fringes would shoot off.
    outputPoints_.clear();
    colorScratch_.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const UiVector p = transform_.Apply(points[i]);
        if (!outputPoints_.empty()) {
            const UiVector step = p - outputPoints_.back();
            // The limit is a squared distance, so points within a hundredth of a pixel of the last
            // kept one are skipped. The colour is skipped with its point to keep the two arrays in
            // step.
            if (step.x * step.x + step.y * step.y < 1e-4f) {
                continue;
            }
        }
        outputPoints_.push_back(p);
        colorScratch_.push_back(Filtered(colors[i]));
    }
    // The outline is closed, so trailing points are also compared with the first one.
    while (outputPoints_.size() > 1) {
        const UiVector step = outputPoints_.front() - outputPoints_.back();
        if (step.x * step.x + step.y * step.y >= 1e-4f) {
            break;
        }
        outputPoints_.pop_back();
        colorScratch_.pop_back();
    }
    const std::size_t count = outputPoints_.size();
    if (count < 3) {
        return;
    }
    // Which way the outline runs decides which side of each edge is outside.
    float area = 0.0f;
    // Sums twice the signed area. The square (0,0), (1,0), (1,1), (0,1) gives 2, and its first
    // edge (1,0) then gets the normal (0,-1), which points up and out.
    for (std::size_t i = 0; i < count; ++i) {
        const UiVector& p = outputPoints_[i];
        const UiVector& q = outputPoints_[(i + 1) % count];
        area += p.x * q.y - q.x * p.y;
    }
    // A shape squashed to a line has no inside and no dependable direction, so it is not drawn.
    if (std::abs(area) < 1e-4f) {
        return;
    }
    const float outward = area > 0.0f ? 1.0f : -1.0f;
    normals_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const UiVector edge = Normalized(outputPoints_[(i + 1) % count] - outputPoints_[i]);
        normals_[i] = {edge.y * outward, -edge.x * outward};
    }
    const float half = std::max(fringePixels, 0.0f) * 0.5f;
    const int first = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const UiVector n0 = normals_[(i + count - 1) % count];
        const UiVector n1 = normals_[i];
        UiVector n{(n0.x + n1.x) * 0.5f, (n0.y + n1.y) * 0.5f};
        // Stretch the averaged normal so that the fringe keeps its width at sharp corners.
        const float lengthSquared = n.x * n.x + n.y * n.y;
        // At a right angle the normals (0,-1) and (-1,0) average to (-0.5,-0.5) with squared
        // length 0.5. Doubling gives (-1,-1), which moves both edges by the full half fringe. The
        // cap of 16 limits spikes at very sharp corners, and an average near zero is left
        // unstretched.
        const float stretch = lengthSquared > 1e-6f ? std::min(1.0f / lengthSquared, 16.0f) : 1.0f;
        n = n * stretch;
        SDL_Color clear = colorScratch_[i];
        clear.a = 0;
        // Vertices come in pairs: the inner one of point i is at first + 2 * i and the outer one
        // follows it. The index arithmetic below depends on this layout.
        AddVertex(outputPoints_[i] - n * half, colorScratch_[i]);
        AddVertex(outputPoints_[i] + n * half, half > 0.0f ? clear : colorScratch_[i]);
    }
    // The inside is a fan around a middle point rather than around a corner: a corner's fan
    // of a long, flat shape is all slivers, which SDL's rasteriser shades unevenly.
    UiVector middle{};
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        middle = middle + outputPoints_[i];
        r += colorScratch_[i].r;
        g += colorScratch_[i].g;
        b += colorScratch_[i].b;
        a += colorScratch_[i].a;
    }
    // The middle vertex gets the mean of the points and of their colours, so a gradient runs
    // smoothly through it.
    const float share = 1.0f / static_cast<float>(count);
    SDL_Color middleColor{
        static_cast<Uint8>(std::lround(r * share)), static_cast<Uint8>(std::lround(g * share)),
        static_cast<Uint8>(std::lround(b * share)), static_cast<Uint8>(std::lround(a * share))};
    if (fanCenter != nullptr) {
        middle = transform_.Apply(*fanCenter);
        // The caller that passes a centre uses one colour throughout, so the first entry stands
        // for all.
        middleColor = colorScratch_[0];
    } else {
        middle = middle * share;
    }
    const int centre = AddVertex(middle, middleColor);
    for (std::size_t i = 0; i < count; ++i) {
        AddTriangle(centre, first + static_cast<int>(2 * i),
                    first + static_cast<int>(2 * ((i + 1) % count)));
    }
    // Without a fringe the inner and outer vertices coincide, so the band between them would be
    // empty.
    if (half <= 0.0f) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const int inner0 = first + static_cast<int>(2 * i);
        const int inner1 = first + static_cast<int>(2 * ((i + 1) % count));
        // Each edge's fringe is a four-sided strip cut into two triangles, solid on the inner side
        // and clear on the outer.
        AddTriangle(inner0, inner0 + 1, inner1 + 1);
        AddTriangle(inner0, inner1 + 1, inner1);
    }
}

void Renderer2D::FillConvex(std::span<const UiVector> points, Color color, float fringePixels) {
    shapeColors_.assign(points.size(), color);
    FillConvex(points, shapeColors_, fringePixels);
}

void Renderer2D::FillTriangle(UiVector a, UiVector b, UiVector c, Color color) {
    const std::array<UiVector, 3> points{a, b, c};
    FillConvex(points, color);
}

void Renderer2D::FillRect(UiRect rect, Color color) {
    FillRectGradient(rect, color, color);
}

void Renderer2D::FillRectGradient(UiRect rect, Color top, Color bottom) {
    const std::array<UiVector, 4> points = ShapeBuilder::RectCorners(rect);
    // The colours rely on corners running from the top left to the top right, bottom right and
    // bottom left; the horizontal gradient below depends on the same order.
    const std::array<Color, 4> colors{top, top, bottom, bottom};
    FillConvex(points, colors);
}

void Renderer2D::FillRectHorizontalGradient(UiRect rect, Color left, Color right) {
    const std::array<UiVector, 4> points = ShapeBuilder::RectCorners(rect);
    const std::array<Color, 4> colors{left, right, right, left};
    FillConvex(points, colors);
}

// Builds one strip of rows with no fringe on its edges. Stops must be in rising order of t, since
// each row is joined to the one before.
void Renderer2D::FillVerticalGradient(UiRect rect, std::span<const GradientStop> stops) {
    if (stops.empty() || rect.width <= 0.0f || rect.height <= 0.0f || filter_.alpha <= 0.0f) {
        return;
    }
    UseTexture(nullptr);
    const auto row = [&](float t, Color color) {
        const float y = rect.top() + rect.height * std::clamp(t, 0.0f, 1.0f);
        const SDL_Color shade = Filtered(color);
        // Left and right vertices are added together, so the returned index plus one is the right
        // end of the row.
        const int left = AddVertex(transform_.Apply({rect.left(), y}), shade);
        AddVertex(transform_.Apply({rect.right(), y}), shade);
        return left;
    };
    // The first and last colours extend to the edges: red at 0.2 and blue at 0.6 give rows at 0
    // and 0.2 in red, then 0.6 and 1 in blue.
    int previous = row(0.0f, stops.front().color);
    for (const GradientStop& stop : stops) {
        if (stop.t <= 0.0f) {
            continue;
        }
        const int next = row(stop.t, stop.color);
        AddTriangle(previous, previous + 1, next + 1);
        AddTriangle(previous, next + 1, next);
        previous = next;
    }
    if (stops.back().t < 1.0f) {
        const int last = row(1.0f, stops.back().color);
        AddTriangle(previous, previous + 1, last + 1);
        AddTriangle(previous, last + 1, last);
    }
}

void Renderer2D::RoundedRectPoints(UiRect rect, float radius, std::vector<UiVector>& out) const {
    Shapes().RoundedRect(rect, radius, out);
}

void Renderer2D::FillRoundedRect(UiRect rect, float radius, Color color) {
    FillRoundedRectGradient(rect, radius, color, color);
}

void Renderer2D::FillRoundedRectGradient(UiRect rect, float radius, Color top, Color bottom) {
    if (rect.width <= 0.0f || rect.height <= 0.0f) {
        return;
    }
    std::vector<UiVector> points;
    // Swapping borrows the scratch vector's storage, which saves an allocation per shape, and
    // leaves the member free while the points are in use. The storage goes back after the fill;
    // the other curved shapes do the same.
    points.swap(shapeScratch_);
    RoundedRectPoints(rect, radius, points);
    shapeColors_.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        shapeColors_[i] = Mix(top, bottom, (points[i].y - rect.top()) / rect.height);
    }
    std::vector<Color> colors;
    colors.swap(shapeColors_);
    FillConvex(points, colors);
    points.swap(shapeScratch_);
    colors.swap(shapeColors_);
}

void Renderer2D::FillCircle(UiVector center, float radius, Color color) {
    FillEllipse(center, radius, radius, color);
}

void Renderer2D::FillCircleGradient(UiVector center, float radius, Color top, Color bottom) {
    if (radius <= 0.0f) {
        return;
    }
    std::vector<UiVector> points;
    points.swap(shapeScratch_);
    Shapes().Ellipse(center, radius, radius, points);
    std::vector<Color> colors;
    colors.swap(shapeColors_);
    colors.clear();
    for (const UiVector& p : points) {
        // The share of the way down from the circle's top: with the centre at y 50 and radius 10,
        // a point at 55 gives (55 - 40) / 20 = 0.75.
        colors.push_back(Mix(top, bottom, (p.y - (center.y - radius)) / (2.0f * radius)));
    }
    FillConvex(points, colors);
    points.swap(shapeScratch_);
    colors.swap(shapeColors_);
}

void Renderer2D::FillEllipse(UiVector center, float radiusX, float radiusY, Color color) {
    if (radiusX <= 0.0f || radiusY <= 0.0f) {
        return;
    }
    std::vector<UiVector> points;
    points.swap(shapeScratch_);
    Shapes().Ellipse(center, radiusX, radiusY, points);
    FillConvex(points, color);
    points.swap(shapeScratch_);
}

void Renderer2D::FillRing(UiVector center, float innerRadius, float outerRadius, Color color,
                          float startDegrees, float endDegrees) {
    if (outerRadius <= innerRadius || filter_.alpha <= 0.0f) {
        return;
    }
    UseTexture(nullptr);
    // More than one full turn is cut to one, so the band does not overlap itself and translucent
    // colours are not laid on twice.
    const float sweep = std::clamp(endDegrees - startDegrees, -360.0f, 360.0f);
    const bool closed = std::abs(sweep) >= 359.99f;
    // The arc takes its share of a full circle's segments: if a circle needs 48, a quarter turn
    // uses 12, and a tiny arc still gets 3.
    const int segments = std::max(
        3, static_cast<int>(std::ceil(CircleSegments(outerRadius) * std::abs(sweep) / 360.0f)));
    // Four radii per spoke: the fringe inside the inner edge, the two edges of the solid band,
    // the fringe outside the outer edge.
    const float fringe = 0.5f / std::max(PixelScale(), 1e-4f);
    const std::array<float, 4> radii{std::max(innerRadius - fringe, 0.0f), innerRadius + fringe,
                                     outerRadius - fringe, outerRadius + fringe};
    const SDL_Color solid = Filtered(color);
    SDL_Color clear = solid;
    clear.a = 0;
    // With an inner radius of 0 there is no hole to soften, so the centre is solid too.
    const std::array<SDL_Color, 4> shades{innerRadius > 0.0f ? clear : solid, solid, solid, clear};
    // An open arc needs one more spoke than it has segments; a closed one joins its last segment
    // to spoke 0 through the modulo below.
    const int spokes = closed ? segments : segments + 1;
    const int first = static_cast<int>(vertices_.size());
    for (int i = 0; i < spokes; ++i) {
        // Counter-clockwise on screen means decreasing angle with y running down.
        const float angle =
            -(startDegrees + sweep * static_cast<float>(i) / static_cast<float>(segments)) *
            kDegrees;
        const UiVector direction{std::cos(angle), std::sin(angle)};
        for (int k = 0; k < 4; ++k) {
            AddVertex(transform_.Apply(center + direction * radii[k]), shades[k]);
        }
    }
    for (int i = 0; i < segments; ++i) {
        const int a = first + 4 * i;
        const int b = first + 4 * ((i + 1) % spokes);
        // Three bands join the four vertices of neighbouring spokes: the inner fringe, the solid
        // band and the outer fringe.
        for (int k = 0; k < 3; ++k) {
            AddTriangle(a + k, b + k, b + k + 1);
            AddTriangle(a + k, b + k + 1, a + k + 1);
        }
    }
}

// Draws a ring of vertices per stop and lets the colours blend between rings, so stops must rise
// in t. The centre takes the first stop's colour. The rim has no fringe and is soft only if the
// last stop fades out.
void Renderer2D::FillRadial(UiVector center, float radius, std::span<const GradientStop> stops) {
    if (stops.empty() || radius <= 0.0f || filter_.alpha <= 0.0f) {
        return;
    }
    UseTexture(nullptr);
    const int segments = CircleSegments(radius);
    const int centre = AddVertex(transform_.Apply(center), Filtered(stops.front().color));
    int previousRing = -1;
    for (const GradientStop& stop : stops) {
        if (stop.t <= 0.0f) {
            continue;
        }
        const SDL_Color shade = Filtered(stop.color);
        const int ring = static_cast<int>(vertices_.size());
        for (int i = 0; i < segments; ++i) {
            const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) /
                                static_cast<float>(segments);
            AddVertex(transform_.Apply(center + UiVector{std::cos(angle), std::sin(angle)} *
                                                    (radius * stop.t)),
                      shade);
        }
        for (int i = 0; i < segments; ++i) {
            const int j = (i + 1) % segments;
            // The first ring closes to the centre with one triangle per segment; later rings join
            // the one before with two.
            if (previousRing < 0) {
                AddTriangle(centre, ring + i, ring + j);
            } else {
                AddTriangle(previousRing + i, ring + i, ring + j);
                AddTriangle(previousRing + i, ring + j, previousRing + j);
            }
        }
        previousRing = ring;
    }
}

void Renderer2D::FillTerrain(std::span<const UiVector> skyline, float bottom, Color top,
                             Color bottomColor) {
    if (skyline.size() < 2 || filter_.alpha <= 0.0f) {
        return;
    }
    UseTexture(nullptr);
    float highest = bottom;
    for (const UiVector& p : skyline) {
        // Smaller y is higher on screen, so the minimum finds the peak.
        highest = std::min(highest, p.y);
    }
    const float span = std::max(bottom - highest, 1e-3f);
    const float fringe = 1.0f / std::max(PixelScale(), 1e-4f);
    const int first = static_cast<int>(vertices_.size());
    // Per skyline point: the point itself, the ground below it, and a point a pixel above
    // that fades to nothing.
    for (const UiVector& p : skyline) {
        // The surface colour follows depth below the peak: with the peak at 20 and the bottom at
        // 120, a point at 70 gets an even mix. The lower limit on span keeps flat ground at the
        // bottom from dividing by zero.
        const SDL_Color shade = Filtered(Mix(top, bottomColor, (p.y - highest) / span));
        SDL_Color clear = shade;
        clear.a = 0;
        AddVertex(transform_.Apply({p.x, p.y + fringe * 0.5f}), shade);
        AddVertex(transform_.Apply({p.x, bottom}), Filtered(bottomColor));
        AddVertex(transform_.Apply({p.x, p.y - fringe * 0.5f}), clear);
    }
    for (std::size_t i = 0; i + 1 < skyline.size(); ++i) {
        // Three vertices per skyline point put the surface at a, the ground below it at a + 1 and
        // the faded edge at a + 2. The first two triangles fill the ground and the last two the
        // edge.
        const int a = first + static_cast<int>(3 * i);
        const int b = a + 3;
        AddTriangle(a, b, b + 1);
        AddTriangle(a, b + 1, a + 1);
        AddTriangle(a + 2, b + 2, b);
        AddTriangle(a + 2, b, a);
    }
}

void Renderer2D::Line(UiVector from, UiVector to, float width, Color color) {
    std::vector<UiVector> points;
    points.swap(shapeScratch_);
    if (Shapes().Capsule(from, to, width * 0.5f, points)) {
        FillConvex(points, color);
        points.swap(shapeScratch_);
        return;
    }
    points.swap(shapeScratch_);
    // When Capsule yields no outline, a dot as wide as the line is drawn at the start point
    // instead.
    FillCircle(from, width * 0.5f, color);
}

void Renderer2D::Glow(UiVector center, float radius, Color color) {
    // Alpha falls to 55 percent at 0.3 of the radius, 18 percent at 0.65 and nothing at the rim,
    // scaled by the colour's own alpha.
    const std::array<GradientStop, 4> stops{GradientStop{0.0f, color},
                                            GradientStop{0.3f, WithAlpha(color, color.a * 0.55f)},
                                            GradientStop{0.65f, WithAlpha(color, color.a * 0.18f)},
                                            GradientStop{1.0f, WithAlpha(color, 0.0f)}};
    FillRadial(center, radius, stops);
}

void Renderer2D::Shadow(UiRect rect, float radius, float blur, Color color) {
    std::vector<UiVector> points;
    points.swap(shapeScratch_);
    RoundedRectPoints(rect, radius, points);
    // A fringe wider than the shape would turn its inner outline inside out.
    const float widest = std::min(rect.width, rect.height) * PixelScale();
    FillConvex(points, color, std::clamp(blur * PixelScale(), 1.0f, std::max(widest, 1.0f)));
    points.swap(shapeScratch_);
}

void Renderer2D::DrawPicture(SDL_Texture* picture, UiRect dest, const PictureCover& cover,
                             bool floorCorner) {
    if (picture == nullptr || filter_.alpha <= 0.0f) {
        return;
    }
    const ColorFilter kept = filter_;
    // Brightness and saturation are already in the picture's pixels, so only the fade stays for
    // the copy. The full filter is put back at the end.
    filter_ = {kept.alpha, 1.0f, 1.0f};
    if (IsUnturned()) {
        // Snapped to whole pixels: a picture made at this scale is then copied exactly, with
        // no stretching, at most half a pixel from where it would lie.
        const UiVector topLeft = transform_.Apply(dest.position());
        const auto corner = [floorCorner](float at) {
            return static_cast<int>(floorCorner ? std::floor(at) : std::round(at));
        };
        const SDL_Rect target{corner(topLeft.x), corner(topLeft.y),
                              static_cast<int>(std::lround(dest.width * transform_.a)),
                              static_cast<int>(std::lround(dest.height * transform_.d))};
        const bool unfaded = kept.alpha >= 1.0f;
        // The core is given in the picture's own pixels, so the split copy works only when the
        // target has exactly the picture's size. A faded picture has to be blended everywhere, so
        // its opaque parts bring no gain.
        if (unfaded && !cover.opaque && cover.core.w > 0 && cover.core.h > 0 &&
            target.w == cover.width && target.h == cover.height) {
            CopyAroundCore(picture, target, cover);
        } else {
            CopyTexture(picture, target, Filtered(Color::White()),
                        cover.opaque && unfaded ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
    } else {
        // A turned or mirrored picture cannot be a plain copy and goes out as textured triangles.
        DrawTexture(picture, dest, Color::White());
    }
    filter_ = kept;
}

// Mirrored space is excluded as well, since a negative scale would give the copy a negative width
// or height.
bool Renderer2D::IsUnturned() const {
    return std::abs(transform_.b) < 1e-6f && std::abs(transform_.c) < 1e-6f &&
           transform_.a > 0.0f && transform_.d > 0.0f;
}

// SDL keeps a copy's colour, alpha and blending as they are when it is queued, so one texture
// can be copied several times in a frame with different shades.
void Renderer2D::CopyTexture(SDL_Texture* texture, UiRect dest, SDL_Color shade,
                             SDL_BlendMode blend) {
    Flush();
    // Needed besides Flush, which does not clear when the batch is empty.
    ClearIfPending();
    const UiVector topLeft = transform_.Apply(dest.position());
    const SDL_FRect target{topLeft.x, topLeft.y, dest.width * transform_.a,
                           dest.height * transform_.d};
    if (!ShadeTexture(texture, shade, blend) ||
        SDL_RenderCopyF(renderer_, texture, nullptr, &target) != 0) {
        Fail("SDL_RenderCopyF");
    }
    ++drawCalls_;
}

void Renderer2D::CopyTexture(SDL_Texture* texture, const SDL_Rect& target, SDL_Color shade,
                             SDL_BlendMode blend) {
    Flush();
    // Only a full-alpha copy without blending may replace the clear. Flush has run first, so
    // shapes drawn earlier have already used up the pending clear and CoversTheScreen returns
    // false.
    if (blend == SDL_BLENDMODE_NONE && shade.a == 255 && CoversTheScreen(target)) {
        ClearBarsOnly();
    } else {
        ClearIfPending();
    }
    if (!ShadeTexture(texture, shade, blend) ||
        SDL_RenderCopy(renderer_, texture, nullptr, &target) != 0) {
        Fail("SDL_RenderCopy");
    }
    ++drawCalls_;
}

// Blends only the rim of a picture and copies its opaque middle without blending, which needs no
// reading of the destination.
void Renderer2D::CopyAroundCore(SDL_Texture* texture, const SDL_Rect& target,
                                const PictureCover& cover) {
    Flush();
    ClearIfPending();
    const SDL_Rect& core = cover.core;
    const int below = core.y + core.h;
    const int right = core.x + core.w;
    // The strips tile everything outside the core without overlap, so no pixel is blended twice. A
    // 100 by 80 picture with a core of 80 by 60 at (10, 5) gives 100 by 5 above, 100 by 15 below
    // and 10 by 60 on either side.
    const std::array<SDL_Rect, 4> frame{
        SDL_Rect{0, 0, cover.width, core.y},
        SDL_Rect{0, below, cover.width, cover.height - below},
        SDL_Rect{0, core.y, core.x, core.h},
        SDL_Rect{right, core.y, cover.width - right, core.h},
    };
    const auto copy = [&](const SDL_Rect& part) {
        const SDL_Rect to{target.x + part.x, target.y + part.y, part.w, part.h};
        if (SDL_RenderCopy(renderer_, texture, &part, &to) != 0) {
            Fail("SDL_RenderCopy");
        }
        ++drawCalls_;
    };
    const SDL_Color white{255, 255, 255, 255};
    if (!ShadeTexture(texture, white, SDL_BLENDMODE_BLEND)) {
        Fail("SDL_SetTextureBlendMode");
    }
    for (const SDL_Rect& part : frame) {
        if (part.w > 0 && part.h > 0) {
            copy(part);
        }
    }
    // Blending belongs to the texture, so it is switched between the rim copies and the core copy.
    if (!ShadeTexture(texture, white, SDL_BLENDMODE_NONE)) {
        Fail("SDL_SetTextureBlendMode");
    }
    copy(core);
}

// These settings stay on the texture after a copy, so all three are set before each use and
// nothing is inherited from the last one.
bool Renderer2D::ShadeTexture(SDL_Texture* texture, SDL_Color shade, SDL_BlendMode blend) {
    return SDL_SetTextureColorMod(texture, shade.r, shade.g, shade.b) == 0 &&
           SDL_SetTextureAlphaMod(texture, shade.a) == 0 &&
           SDL_SetTextureBlendMode(texture, blend) == 0;
}

void Renderer2D::DrawTexture(SDL_Texture* texture, UiRect dest, Color tint) {
    if (texture == nullptr || filter_.alpha <= 0.0f) {
        return;
    }
    const SDL_Color shade = Filtered(tint);
    if (IsUnturned()) {
        // Unturned: a plain copy, which SDL blits far faster than a textured triangle pair.
        CopyTexture(texture, dest, shade, SDL_BLENDMODE_BLEND);
        return;
    }
    // Called before the vertices are added, because changing the texture flushes the batch. The
    // corner coordinates run from 0 to 1 across the whole texture.
    UseTexture(texture);
    const int a = AddVertex(transform_.Apply(dest.position()), shade, {0.0f, 0.0f});
    const int b = AddVertex(transform_.Apply({dest.right(), dest.top()}), shade, {1.0f, 0.0f});
    const int c = AddVertex(transform_.Apply({dest.right(), dest.bottom()}), shade, {1.0f, 1.0f});
    const int d = AddVertex(transform_.Apply({dest.left(), dest.bottom()}), shade, {0.0f, 1.0f});
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

Color Mix(Color a, Color b, float t) {
    // Values outside 0 to 1 give one of the end colours, so callers can pass positions slightly
    // beyond a shape's edge.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color WithAlpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}

Color Lighten(Color color, float amount) {
    // Mixing toward white with the same alpha changes the shade but not the transparency; Darken
    // does the same with black.
    const Color white{1.0f, 1.0f, 1.0f, color.a};
    return Mix(color, white, amount);
}

Color Darken(Color color, float amount) {
    const Color black{0.0f, 0.0f, 0.0f, color.a};
    return Mix(color, black, amount);
}

Color FromHex(unsigned rgb, float alpha) {
    // Red is the highest of the three bytes: 0xFF8000 gives 1, about 0.502 and 0. Bits above the
    // lowest 24 are ignored.
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            alpha};
}

}  // namespace platform
