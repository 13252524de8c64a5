#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/render/ShapeBuilder.h"
#include "platform/render/Viewport.h"
#include "platform/ui/UiGeometry.h"

namespace platform {

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    UiVector Apply(UiVector p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    UiVector ApplyLinear(UiVector v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // This map applied after `first`: (this * first)(p) = this(first(p)).
    Affine operator*(const Affine& first) const;
    // The mean length a unit of this space has once mapped.
    float ScaleFactor() const;
};

// How every colour is changed on its way out: faded, greyed (a button that cannot be
// pressed), darkened or lightened.
struct ColorFilter {
    float alpha = 1.0f;
    float saturation = 1.0f;
    float brightness = 1.0f;
};

// One stop of a radial gradient: t from 0 (centre) to 1 (rim).
struct GradientStop {
    float t = 0.0f;
    Color color;
};

// What is known of a picture's pixels, for copying the opaque ones without blending, which
// the software renderer does several times faster.
struct PictureCover {
    bool opaque = false;  // every pixel
    // Or a rect of opaque pixels inside a picture of width x height (empty: none).
    SDL_Rect core{};
    int width = 0;
    int height = 0;
};

// Draws flat shapes with gradients through SDL_RenderGeometry, batched into as few calls as
// the textures allow. Callers work in a local space (reference pixels at first, then whatever
// the transform stack makes of them); the renderer carries every point to output pixels, so
// curves are tessellated and edges anti-aliased at the output's own resolution.
//
// Edges are anti-aliased by a one-pixel fringe that fades to transparent; the same fringe made
// wider gives soft shadows and glows without any blur pass.
//
// SDL errors do not stop a frame half-way: the first one is kept and reported by EndFrame.
class Renderer2D {
  public:
    explicit Renderer2D(SDL_Renderer* renderer);  // not owned; must outlive this object
    Renderer2D(const Renderer2D&) = delete;
    Renderer2D& operator=(const Renderer2D&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }

    // Clears the whole output to the bars' colour and maps the reference screen onto it. The
    // clearing waits for the first drawing: when that is an opaque picture over the whole
    // reference screen (a map's background), only the bars are cleared.
    void BeginFrame(const Viewport& viewport, Color barColor);
    // Sends what is still batched; false (and why) if any SDL call of the frame failed.
    bool EndFrame(std::string& error);
    const Viewport& viewport() const { return viewport_; }

    // Transform and filter state; Save/Restore pair up like a stack.
    void Save();
    void Restore();
    void Translate(UiVector offset);
    void Rotate(float degreesCounterClockwise);  // as seen on screen
    void Scale(float sx, float sy);
    void Scale(float s) { Scale(s, s); }
    const Affine& transform() const { return transform_; }
    // Output pixels per local unit.
    float PixelScale() const { return transform_.ScaleFactor(); }
    void MultiplyAlpha(float alpha);
    void Desaturate(float amount);  // 0 keeps colours, 1 turns them grey
    void MultiplyBrightness(float factor);
    const ColorFilter& filter() const { return filter_; }
    // A colour as the filter's brightness and greying leave it; its alpha stays its own (the
    // filter's alpha applies when something is drawn).
    SDL_Color Ink(Color color) const;

    // Only the part of the output inside rect (local space, as its bounding box) is drawn
    // until ResetClip; always within the reference screen.
    void ClipTo(UiRect rect);
    void ResetClip();

    // Shapes, in local space. Colours per vertex where the function takes several.
    void FillConvex(std::span<const UiVector> points, std::span<const Color> colors,
                    float fringePixels = 1.0f);
    void FillConvex(std::span<const UiVector> points, Color color, float fringePixels = 1.0f);
    // A polygon every point of which sees `center` (stars, gears, hearts): filled as a fan
    // from the centre, anti-aliased on its outline only.
    void FillStarShaped(UiVector center, std::span<const UiVector> points, Color color);
    void FillTriangle(UiVector a, UiVector b, UiVector c, Color color);
    void FillRect(UiRect rect, Color color);
    void FillRectGradient(UiRect rect, Color top, Color bottom);
    void FillRectHorizontalGradient(UiRect rect, Color left, Color right);
    // A rect shaded top to bottom through several stops (t from 0 at the top to 1 at the
    // bottom), in one piece: no seams between the bands, and no soft edge (for backgrounds).
    void FillVerticalGradient(UiRect rect, std::span<const GradientStop> stops);
    void FillRoundedRect(UiRect rect, float radius, Color color);
    void FillRoundedRectGradient(UiRect rect, float radius, Color top, Color bottom);
    void FillCircle(UiVector center, float radius, Color color);
    void FillCircleGradient(UiVector center, float radius, Color top, Color bottom);
    void FillEllipse(UiVector center, float radiusX, float radiusY, Color color);
    // A ring (or an arc of one when the angles span less than 360), angles in degrees
    // counter-clockwise from the right, as on a clock face seen from the front.
    void FillRing(UiVector center, float innerRadius, float outerRadius, Color color,
                  float startDegrees = 0.0f, float endDegrees = 360.0f);
    void FillRadial(UiVector center, float radius, std::span<const GradientStop> stops);
    // Land under a skyline: the skyline's points run left to right, the land reaches down to
    // `bottom` and is shaded from `top` at the skyline to `bottomColor` at the bottom. Only the
    // skyline is anti-aliased.
    void FillTerrain(std::span<const UiVector> skyline, float bottom, Color top, Color bottomColor);
    // A round-capped stroke.
    void Line(UiVector from, UiVector to, float width, Color color);
    // A soft light fading from color at the centre to nothing at radius.
    void Glow(UiVector center, float radius, Color color);
    // A rounded rect's blurred shadow: the shape, feathered over blur reference units.
    void Shadow(UiRect rect, float radius, float blur, Color color);

    // A texture over dest (local space); its colours are multiplied by tint (and the filter).
    void DrawTexture(SDL_Texture* texture, UiRect dest, Color tint);
    // A picture painted earlier with the filter's shading already in it: only the filter's
    // alpha still applies. Unturned, it is copied to whole output pixels (a picture painted at
    // this scale then lands pixel for pixel); drawn unfaded, its opaque pixels are copied
    // without blending. Its corner goes to the nearest pixel, or with `floorCorner` to the pixel
    // it falls in, as SDL places a copy at a fractional position (where text has always landed).
    void DrawPicture(SDL_Texture* picture, UiRect dest, const PictureCover& cover = {},
                     bool floorCorner = false);

    // Paints into a picture instead of the screen: until EndPicture, drawing goes into
    // `target` (a render-target texture of at least width x height pixels, cleared first),
    // local space mapped onto it by toPixels, with the filter's shading but not its alpha.
    // False (and nothing changed) when the renderer cannot draw into textures.
    bool BeginPicture(SDL_Texture* target, int width, int height, const Affine& toPixels);
    // Back to the screen as it was; rgba gets the picture's pixels with straight alpha (the
    // blending inside the picture leaves its colours multiplied by their coverage, which is
    // undone here, so that drawing the picture later blends exactly as painting it would).
    bool EndPicture(std::vector<std::uint8_t>& rgba);
    bool inPicture() const { return picture_.active; }

    // Points of a rounded rect's outline (clockwise on screen), for shapes built on one.
    void RoundedRectPoints(UiRect rect, float radius, std::vector<UiVector>& out) const;
    // Segments a full circle of this local radius needs to look round at the output size.
    int CircleSegments(float radius) const;

    // Sends the batch now; needed before anything drawn with SDL directly.
    void Flush();

    // For benchmarks and tests: geometry calls and vertices sent since BeginFrame.
    std::size_t drawCalls() const { return drawCalls_; }
    std::size_t verticesSent() const { return verticesSent_; }

  private:
    struct State {
        Affine transform;
        ColorFilter filter;
    };
    struct PictureState {
        bool active = false;
        int width = 0;
        int height = 0;
        Affine transform;
        ColorFilter filter;
        std::size_t depth = 0;
        SDL_Rect clip{};
        // Where drawing went before the picture: the window, or a canvas the frame is drawn on.
        SDL_Texture* previousTarget = nullptr;
    };

    ShapeBuilder Shapes() const { return ShapeBuilder(PixelScale()); }
    SDL_Color Filtered(Color color) const;
    bool IsUnturned() const;
    void EmitPolygon(std::span<const UiVector> points, std::span<const Color> colors,
                     float fringePixels, const UiVector* fanCenter);
    void UseTexture(SDL_Texture* texture);
    void CopyTexture(SDL_Texture* texture, UiRect dest, SDL_Color shade, SDL_BlendMode blend);
    void CopyTexture(SDL_Texture* texture, const SDL_Rect& target, SDL_Color shade,
                     SDL_BlendMode blend);
    // A picture copied at its own size in five parts: the blended frame, then the opaque core.
    void CopyAroundCore(SDL_Texture* texture, const SDL_Rect& target, const PictureCover& cover);
    static bool ShadeTexture(SDL_Texture* texture, SDL_Color shade, SDL_BlendMode blend);
    int AddVertex(UiVector outputPoint, SDL_Color color, SDL_FPoint uv = {0.0f, 0.0f});
    void AddTriangle(int a, int b, int c);
    void ApplyClip(const SDL_Rect& rect);
    // The frame's clearing, before the first thing drawn on the screen.
    void ClearIfPending();
    // A copy of `target` is about to cover the whole reference screen: clears the bars only.
    void ClearBarsOnly();
    bool CoversTheScreen(const SDL_Rect& target) const;
    void Fail(const std::string& what);

    SDL_Renderer* renderer_;
    Viewport viewport_{1, 1};
    Affine transform_;
    ColorFilter filter_;
    std::vector<State> stack_;
    SDL_Rect screenClip_{};
    SDL_Rect activeClip_{};
    bool clearPending_ = false;
    SDL_Color barColor_{};
    PictureState picture_;

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    // Scratch, kept between calls so that drawing allocates nothing once warm.
    std::vector<UiVector> outputPoints_;
    std::vector<UiVector> normals_;
    std::vector<SDL_Color> colorScratch_;
    std::vector<UiVector> shapeScratch_;
    std::vector<Color> shapeColors_;

    std::size_t drawCalls_ = 0;
    std::size_t verticesSent_ = 0;
    std::string error_;
};

// Colour helpers shared by every look.
Color Mix(Color a, Color b, float t);
Color WithAlpha(Color color, float alpha);
Color Lighten(Color color, float amount);  // towards white
Color Darken(Color color, float amount);   // towards black
Color FromHex(unsigned rgb, float alpha = 1.0f);

}  // namespace platform
