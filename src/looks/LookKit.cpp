/*
 * Plain geometry, colour and timing helpers, plus the drawing pieces that combine them into
 * finished shapes on a renderer. The drawing functions stack translucent layers from back to
 * front, so the order of their calls decides what covers what. Sizes are fractions of the radius
 * or face wherever a piece has to scale, and y grows downward, which is why negative y offsets
 * mean up. Nothing here holds state between calls: animation comes only from the time or phase the
 * caller passes in.
 */
#include "looks/LookKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/render/PictureCache.h"

namespace skyvolley::looks {

namespace {

constexpr float kDegrees = kPi / 180.0f;

}  // namespace

UiRect Inset(UiRect rect, float by) {
    // The size stops at zero instead of turning negative: a rect 10 wide inset by 6 would come out
    // at -2 and is given width 0.
    return {rect.x + by, rect.y + by, std::max(rect.width - 2.0f * by, 0.0f),
            std::max(rect.height - 2.0f * by, 0.0f)};
}

UiRect Offset(UiRect rect, UiVector by) {
    return {rect.x + by.x, rect.y + by.y, rect.width, rect.height};
}

UiRect Centered(UiVector center, float width, float height) {
    return {center.x - width * 0.5f, center.y - height * 0.5f, width, height};
}

void DropShadow(Renderer2D& r, UiRect rect, float radius, UiVector drop, float blur, float alpha) {
    r.Shadow(Offset(rect, drop), radius + blur * 0.5f, blur, Color{0.02f, 0.02f, 0.08f, alpha});
}

namespace {

// The gloss across a tile's top. On a round face a full-width strip would poke out past the
// curve; there it is a pill narrow and low enough to stay inside the circle.
struct Gloss {
    UiRect rect;
    float radius = 0.0f;
};

Gloss GlossOf(UiRect face, float innerRadius, const TileStyle& style) {
    // A face counts as round when its corner radii meet across the shorter side, with one unit of
    // slack for rounding: a 40 by 40 face with radius 20 passes (40 >= 39), one with radius 8 does
    // not (16 < 39).
    const bool round = innerRadius * 2.0f >= std::min(face.width, face.height) - 1.0f;
    if (!round) {
        return {{face.x + style.rim * 0.5f, face.y + style.rim * 0.4f, face.width - style.rim,
                 face.height * style.glossShare},
                innerRadius * 0.8f};
    }
    const UiRect pill{face.x + face.width * 0.2f, face.y + face.height * 0.06f, face.width * 0.6f,
                      face.height * 0.3f};
    return {pill, pill.height * 0.5f};
}

}  // namespace

void Tile(Renderer2D& r, UiRect rect, Color rim, Color top, Color bottom, const TileStyle& style) {
    r.FillRoundedRect(rect, style.radius, rim);
    const UiRect face = Inset(rect, style.rim);
    // Taking the rim off the radius keeps the inner and outer corners concentric, so the rim has
    // an even width around the bend: radius 12 with rim 4 gives 8. The floor of 1 covers rims as
    // wide as the radius.
    const float innerRadius = std::max(style.radius - style.rim, 1.0f);
    r.FillRoundedRectGradient(face, innerRadius, top, bottom);
    if (style.gloss > 0.0f) {
        const Gloss gloss = GlossOf(face, innerRadius, style);
        r.FillRoundedRectGradient(gloss.rect, gloss.radius, Color{1, 1, 1, style.gloss},
                                  Color{1, 1, 1, 0.0f});
    }
    if (style.shade > 0.0f) {
        // The shade hangs from the bottom edge: with a share of 0.28, a face 100 high is shaded
        // from 72 down, starting at alpha 0 so that no line shows where it begins.
        const float height = face.height * style.shadeShare;
        const UiRect shade{face.x, face.bottom() - height, face.width, height};
        r.FillRoundedRectGradient(shade, innerRadius, Color{0, 0, 0.05f, 0.0f},
                                  Color{0, 0, 0.05f, style.shade});
    }
}

void Sphere(Renderer2D& r, UiVector center, float radius, Color base) {
    r.FillCircleGradient(center, radius, platform::Lighten(base, 0.3f),
                         platform::Darken(base, 0.35f));
    // A soft bounce light along the bottom rim gives the ball its roundness.
    const std::array<platform::GradientStop, 3> core{
        platform::GradientStop{0.0f, platform::WithAlpha(platform::Lighten(base, 0.45f), 0.55f)},
        platform::GradientStop{0.6f, platform::WithAlpha(base, 0.2f)},
        platform::GradientStop{1.0f, platform::WithAlpha(base, 0.0f)}};
    // Moved up and to the left of the centre. The last stop has alpha 0, so the highlight ends
    // without an edge.
    r.FillRadial(center + UiVector{-radius * 0.25f, -radius * 0.3f}, radius * 0.85f, core);
    r.FillRing(center, radius * 0.86f, radius,
               platform::WithAlpha(platform::Darken(base, 0.55f), 0.5f));
}

void SpecularGlint(Renderer2D& r, UiVector center, float radius, float strength) {
    // The large glint reaches at most about 0.55 + 0.34 = 0.89 of the radius from the centre, so
    // it stays on the ball. Strength scales both alphas alike.
    r.FillEllipse(center + UiVector{-radius * 0.35f, -radius * 0.42f}, radius * 0.34f,
                  radius * 0.22f, Color{1, 1, 1, 0.75f * strength});
    r.FillCircle(center + UiVector{radius * 0.38f, radius * 0.4f}, radius * 0.09f,
                 Color{1, 1, 1, 0.35f * strength});
}

std::vector<UiVector> RegularPolygon(UiVector center, float radius, int sides,
                                     float rotationDegrees) {
    std::vector<UiVector> points;
    points.reserve(static_cast<std::size_t>(std::max(sides, 3)));
    for (int i = 0; i < std::max(sides, 3); ++i) {
        // Taking off 90 degrees puts the first vertex straight up, and the rest follow clockwise
        // on screen: 4 sides of radius 10 give (0,-10), (10,0), (0,10), (-10,0) around the centre.
        const float angle = (rotationDegrees - 90.0f) * kDegrees +
                            2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        points.push_back(
            {center.x + std::cos(angle) * radius, center.y + std::sin(angle) * radius});
    }
    return points;
}

std::vector<UiVector> StarPoints(UiVector center, float outer, float inner, int points,
                                 float rotationDegrees) {
    std::vector<UiVector> out;
    // Each tip is paired with a notch, so 5 points make 10 vertices, 36 degrees apart, with tips
    // at the even indexes. Fewer than 2 points are drawn as 2.
    const int count = std::max(points, 2) * 2;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float radius = i % 2 == 0 ? outer : inner;
        const float angle = (rotationDegrees - 90.0f) * kDegrees +
                            2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
        out.push_back({center.x + std::cos(angle) * radius, center.y + std::sin(angle) * radius});
    }
    return out;
}

void FillStar(Renderer2D& r, UiVector center, float outer, float inner, int points, Color color,
              float rotationDegrees) {
    const std::vector<UiVector> outline = StarPoints(center, outer, inner, points, rotationDegrees);
    // The notches make the outline concave, so it is filled around its centre and not as a convex
    // shape.
    r.FillStarShaped(center, outline, color);
}

void Sparkle(Renderer2D& r, UiVector center, float size, Color color) {
    // The glow takes its alpha from the colour's own, so fading the colour fades glow and star
    // together.
    r.Glow(center, size * 1.2f, platform::WithAlpha(color, color.a * 0.45f));
    FillStar(r, center, size, size * 0.18f, 4, color);
}

void DrawKept(Renderer2D& r, platform::PictureCache* pictures, const platform::Look& look,
              const platform::Paint& part) {
    if (pictures != nullptr) {
        pictures->Draw(r, look, part);
    } else if (look.still) {
        // Without a cache the still painter runs on every call; a look without one draws nothing.
        look.still(r, part);
    }
}

float Stepped(float value, int steps) {
    const float levels = static_cast<float>(std::max(steps, 1));
    // With 4 steps, 0.6 becomes 2.4, rounds to 2 and returns 0.5. Step counts below 1 act as 1.
    return std::round(std::clamp(value, 0.0f, 1.0f) * levels) / levels;
}

float Pulse(double time, float periodSeconds, float phase) {
    // Phase is counted in whole turns, and the wave starts at 0.5 for time 0 and phase 0. The
    // floor on the period prevents a division by zero.
    const double turns = time / std::max(periodSeconds, 0.01f) + phase;
    return 0.5f + 0.5f * static_cast<float>(std::sin(turns * 2.0 * std::numbers::pi));
}

Color FromHsv(float hueDegrees, float saturation, float value, float alpha) {
    // The inner fmod keeps the sign of its input, so 360 is added and the result wrapped again:
    // -30 becomes 330 and h 5.5. That keeps h from 0 up to but not including 6, one unit per case
    // below.
    const float h = std::fmod(std::fmod(hueDegrees, 360.0f) + 360.0f, 360.0f) / 60.0f;
    const float c = value * saturation;
    const float x = c * (1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f));
    // Added to all three channels at the end to lift them to the wanted value. Hue 250, saturation
    // 0.6, value 1 gives h 4.17, c 0.6, x 0.1 and m 0.4, so case 4 returns (0.5, 0.4, 1.0).
    const float m = value - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    return {r + m, g + m, b + m, alpha};
}

}  // namespace skyvolley::looks
