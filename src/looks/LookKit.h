#pragma once

#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/Color.h"
#include "platform/render/PainterRegistry.h"
#include "platform/render/Renderer2D.h"

namespace platform {
class PictureCache;
}
#include "platform/ui/UiGeometry.h"

// Small drawing pieces every look of the game is built from: soft shadows, bevelled tiles,
// shaded spheres, regular polygons and stars, sparkles. All in the painter's local space.
namespace skyvolley::looks {

using platform::Color;
using platform::Darken;
using platform::FromHex;
using platform::Lighten;
using platform::Mix;
using platform::Renderer2D;
using platform::UiRect;
using platform::UiVector;
using platform::WithAlpha;

inline constexpr float kPi = std::numbers::pi_v<float>;

UiRect Inset(UiRect rect, float by);
UiRect Offset(UiRect rect, UiVector by);
UiRect Centered(UiVector center, float width, float height);

// A blurred shadow under a rounded rect, dropped by `drop`.
void DropShadow(Renderer2D& r, UiRect rect, float radius, UiVector drop, float blur, float alpha);

// A tile with a dark rim, a face shaded from `top` to `bottom`, a gloss along its top and a
// shade along its bottom: the raised flat look of blocks and buttons.
struct TileStyle {
    float radius = 12.0f;
    float rim = 4.0f;          // rim width
    float gloss = 0.28f;       // alpha of the top gloss
    float glossShare = 0.28f;  // of the face height
    float shade = 0.14f;       // alpha of the bottom shade
    float shadeShare = 0.28f;
};
void Tile(Renderer2D& r, UiRect rect, Color rim, Color top, Color bottom, const TileStyle& style);

// A lit ball: shaded from a light top left to a dark bottom right, with a rim and a specular
// glint (the glint is placed in the current space: rotate first to move it).
void Sphere(Renderer2D& r, UiVector center, float radius, Color base);
void SpecularGlint(Renderer2D& r, UiVector center, float radius, float strength = 1.0f);

std::vector<UiVector> RegularPolygon(UiVector center, float radius, int sides,
                                     float rotationDegrees = 0.0f);
std::vector<UiVector> StarPoints(UiVector center, float outer, float inner, int points,
                                 float rotationDegrees = 0.0f);
void FillStar(Renderer2D& r, UiVector center, float outer, float inner, int points, Color color,
              float rotationDegrees = 0.0f);

// A four-pointed twinkle.
void Sparkle(Renderer2D& r, UiVector center, float size, Color color);

// A slow 0..1 wave for idle motion (breathing glows and the like).
float Pulse(double time, float periodSeconds, float phase = 0.0f);

// A part of a live look drawn from a kept picture of its own (painted once per state of `part`,
// then copied), or painted directly without a picture cache (a live part's paint.pictures when
// it is drawn through one). Shapes drawn afresh every frame cost the software renderer per
// triangle; a copy is far cheaper.
void DrawKept(Renderer2D& r, platform::PictureCache* pictures, const platform::Look& look,
              const platform::Paint& part);
// A value in 0..1 rounded to one of `steps` + 1 levels, so that a part kept as pictures needs
// only that many.
float Stepped(float value, int steps);

// Hue (degrees), saturation and value to a colour, for families of looks keyed by a hash.
Color FromHsv(float hueDegrees, float saturation, float value, float alpha = 1.0f);

}  // namespace skyvolley::looks
