/*
 * Paints the map backgrounds and the sky, each as a still scenery painter and, where something
 * moves, a second painter for the motion. A scene is built from back to front: sky gradient,
 * lights, distant shapes, nearer terrain, then a darkening over everything. Random placement comes
 * from generators with fixed seeds created anew on every call, so a scene repaints identically and
 * moving things need no stored state, only the paint's time or spin. The scene functions measure
 * from the top left corner, and a wrapper shifts the renderer there before calling them.
 * Registration at the end pairs the painters and files them under their keys.
 */
#include "looks/MapLooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "looks/LookKit.h"
#include "platform/render/PainterRegistry.h"
#include "platform/render/PatternRandom.h"

namespace skyvolley::looks {

namespace {

using platform::Paint;
using platform::PatternRandom;

// One wave of a skyline: cycles across the width, phase in cycles, height in pixels.
struct Wave {
    float cycles;
    float phase;
    float height;
};

// Samples the summed waves from left to right into the top edge of a terrain. The width must be
// above zero, as it divides the position, and so must the step, or the loop would not end.
std::vector<UiVector> Skyline(float width, float baseY, std::initializer_list<Wave> waves,
                              float step = 24.0f) {
    std::vector<UiVector> points;
    for (float x = 0.0f;; x += step) {
        // The last sample is pulled back to the exact width, so the outline reaches the right edge
        // whatever the step: a width of 100 gives 0, 24, 48, 72, 96, 100.
        const float at = std::min(x, width);
        float y = baseY;
        for (const Wave& wave : waves) {
            // Subtracted because y grows downward, so a positive sine raises the skyline. Waves
            // add up: heights of 40 and 18 can move it by at most 58 either way.
            y -= wave.height * std::sin(2.0f * kPi * (wave.cycles * at / width + wave.phase));
        }
        points.push_back({at, y});
        if (at >= width) {
            break;
        }
    }
    return points;
}

// The sky: a gradient through the given colours, top to bottom, spread evenly.
void SkyGradient(Renderer2D& r, float w, float h,
                 std::initializer_list<std::pair<float, unsigned>> stops) {
    // Each stop brings its own position, so the colours need not be evenly spaced. Giving the last
    // two stops the same colour, as the meadow does at 0.6 and 1.0, holds one flat tint behind the
    // hills.
    std::vector<platform::GradientStop> shades;
    for (const auto& [t, rgb] : stops) {
        shades.push_back({t, FromHex(rgb)});
    }
    r.FillVerticalGradient({0.0f, 0.0f, w, h}, shades);
}

// Peaks: straight slopes between alternating summits and valleys.
std::vector<UiVector> Peaks(float width, float baseY, PatternRandom& random, int count,
                            float minHeight, float maxHeight) {
    // The order of the points is relied on by PeakRange: the left edge comes first, then summits
    // at odd indexes and valleys at even ones. A count of 5 gives 11 points.
    std::vector<UiVector> points{{0.0f, baseY - random.Range(minHeight, maxHeight) * 0.4f}};
    const float slot = width / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        // Each summit stays between 0.3 and 0.7 of its own slot, so x keeps rising from point to
        // point and no slope folds back over its neighbour.
        const float x = slot * (static_cast<float>(i) + random.Range(0.3f, 0.7f));
        points.push_back({x, baseY - random.Range(minHeight, maxHeight)});
        // A valley rises at most half of minHeight and a summit at least all of it, so a valley
        // always lies below the summits beside it. The min stops rounding from pushing the last
        // valley past the right edge.
        points.push_back({std::min(slot * static_cast<float>(i + 1), width),
                          baseY - random.Range(0.0f, minHeight * 0.5f)});
    }
    return points;
}

// A mountain range with a shaded side to every peak and snow on its summits.
void PeakRange(Renderer2D& r, const std::vector<UiVector>& outline, float bottom, Color lit,
               Color shaded, float snowShare) {
    r.FillTerrain(outline, bottom, lit, Mix(lit, shaded, 0.6f));
    // Visits the odd indexes, which are the summits. The bound on i + 1 guarantees a valley on the
    // right, and starting at 1 guarantees a point on the left.
    for (std::size_t i = 1; i + 1 < outline.size(); i += 2) {
        const UiVector summit = outline[i];
        const UiVector right = outline[i + 1];
        // The side away from the light: from the summit down to the next valley.
        const std::array<UiVector, 3> side{
            summit, right, UiVector{summit.x + (right.x - summit.x) * 0.2f, bottom}};
        r.FillConvex(side, WithAlpha(Darken(shaded, 0.1f), 0.55f));
        const UiVector left = outline[i - 1];
        // Goes the given share of the way from the summit towards a point. Snow corners found this
        // way lie exactly on the slopes, so the cap follows the outline of the peak.
        const auto down = [&](UiVector to, float share) {
            return UiVector{summit.x + (to.x - summit.x) * share,
                            summit.y + (to.y - summit.y) * share};
        };
        const std::array<UiVector, 5> snow{summit, down(right, snowShare),
                                           down({summit.x, bottom}, snowShare * 0.55f),
                                           down(left, snowShare * 0.8f), summit};
        r.FillConvex(std::span<const UiVector>(snow.data(), 4), Color{1.0f, 1.0f, 1.0f, 0.95f});
    }
}

void Cloud(Renderer2D& r, UiVector at, float size, float alpha) {
    const Color white{1.0f, 1.0f, 1.0f, alpha};
    const Color shade{0.82f, 0.9f, 0.98f, alpha};
    // The bluish ellipse goes first and reaches 0.44 of the size below the centre, while the white
    // shapes stop at 0.38. What stays visible is a thin shaded underside, 6 units deep on a cloud
    // of size 100.
    r.FillEllipse(at + UiVector{0.0f, size * 0.12f}, size * 1.05f, size * 0.32f, shade);
    r.FillCircle(at + UiVector{-size * 0.45f, 0.0f}, size * 0.38f, white);
    r.FillCircle(at + UiVector{size * 0.05f, -size * 0.2f}, size * 0.52f, white);
    r.FillCircle(at + UiVector{size * 0.55f, 0.02f * size}, size * 0.36f, white);
    r.FillEllipse(at + UiVector{0.0f, size * 0.1f}, size * 1.0f, size * 0.28f, white);
}

void Stars(Renderer2D& r, float width, float height, int count, std::uint32_t seed, double time,
           float alpha) {
    // Seeding on every call puts each star in the same place each time; only its brightness
    // depends on time. A caller that passes a constant time gets stars frozen at the brightness
    // their phases give.
    PatternRandom random(seed);
    for (int i = 0; i < count; ++i) {
        const UiVector at{random.Range(0.0f, width), random.Range(0.0f, height)};
        const float size = random.Range(1.5f, 4.5f);
        // One draw per statement: the order of draws must not depend on the compiler.
        const float period = random.Range(1.5f, 4.0f);
        const float phase = random.Unit();
        const float twinkle = Pulse(time, period, phase);
        // Twinkle runs from 0 to 1, so a star never drops below 35 percent of the given alpha and
        // does not blink out.
        const float a = alpha * (0.35f + 0.65f * twinkle);
        if (size > 3.8f) {
            Sparkle(r, at, size * 2.2f, Color{1.0f, 1.0f, 1.0f, a});
        } else {
            r.FillCircle(at, size * 0.6f, Color{1.0f, 1.0f, 1.0f, a});
        }
    }
}

// The lower part of every map is where the blocks climb: a gentle darkening there keeps the
// light bands standing out.
void FieldShade(Renderer2D& r, float width, float height) {
    // Starts at alpha 0 a third of the way down, so no edge shows, and is darkest at the bottom.
    // The scenes call this last, so that it tints their terrain as well as the sky.
    r.FillRectGradient({0.0f, height * 0.35f, width, height * 0.65f},
                       Color{0.02f, 0.03f, 0.1f, 0.0f}, Color{0.02f, 0.03f, 0.1f, 0.2f});
    // The two side strips fade inwards to alpha 0, which darkens the outer 12 percent on either
    // side.
    r.FillRectHorizontalGradient({0.0f, 0.0f, width * 0.12f, height}, Color{0, 0, 0.05f, 0.18f},
                                 Color{0, 0, 0.05f, 0.0f});
    r.FillRectHorizontalGradient({width * 0.88f, 0.0f, width * 0.12f, height},
                                 Color{0, 0, 0.05f, 0.0f}, Color{0, 0, 0.05f, 0.18f});
}

void MeadowClouds(Renderer2D& r, float w, float h);

void Meadow(Renderer2D& r, float w, float h, const Paint&) {
    SkyGradient(r, w, h, {{0.0f, 0x3FA9E8}, {0.6f, 0xBFEFFF}, {1.0f, 0xBFEFFF}});
    r.Glow({w * 0.78f, h * 0.16f}, 300.0f, Color{1.0f, 0.97f, 0.75f, 0.8f});
    r.FillCircle({w * 0.78f, h * 0.16f}, 70.0f, FromHex(0xFFF6C8));
    // The clouds come after the sun and before the hills, so they can pass in front of the one and
    // behind the other.
    MeadowClouds(r, w, h);
    r.FillTerrain(Skyline(w, h * 0.58f, {{1.3f, 0.1f, 40.0f}, {3.1f, 0.6f, 18.0f}}), h,
                  FromHex(0x9BE08E), FromHex(0x6CC26F));
    r.FillTerrain(Skyline(w, h * 0.7f, {{0.9f, 0.35f, 55.0f}, {2.3f, 0.2f, 20.0f}}), h,
                  FromHex(0x62C466), FromHex(0x3E9E52));
    r.FillTerrain(Skyline(w, h * 0.84f, {{1.1f, 0.8f, 50.0f}, {3.7f, 0.4f, 14.0f}}), h,
                  FromHex(0x4DB35C), FromHex(0x2F8A45));
    FieldShade(r, w, h);
}

// Clouds over the meadow.
void MeadowClouds(Renderer2D& r, float w, float h) {
    PatternRandom random(11);
    for (int i = 0; i < 5; ++i) {
        // Every draw moves the generator on for all that follow. Adding, removing or reordering
        // draws in this loop rearranges the clouds after that point.
        const float speed = random.Range(6.0f, 14.0f);
        // Subtracting 200 lets the centres lie from 200 left of the picture to 200 past its right
        // edge, so some clouds are cut by the border and do not all sit fully inside.
        const float x = std::fmod(random.Range(0.0f, w + 400.0f) + speed, w + 400.0f) - 200.0f;
        const float y = random.Range(h * 0.08f, h * 0.42f);
        const float size = random.Range(90.0f, 150.0f);
        Cloud(r, {x, y}, size, 0.85f);
    }
}

void Dunes(Renderer2D& r, float w, float h, const Paint&) {
    SkyGradient(r, w, h, {{0.0f, 0xF47A5B}, {0.62f, 0xFFD8A0}, {1.0f, 0xFFD8A0}});
    r.Glow({w * 0.3f, h * 0.4f}, 420.0f, Color{1.0f, 0.9f, 0.6f, 0.75f});
    r.FillCircle({w * 0.3f, h * 0.4f}, 120.0f, FromHex(0xFFF0C0));
    // Distant pyramids.
    r.FillTriangle({w * 0.55f, h * 0.56f}, {w * 0.67f, h * 0.44f}, {w * 0.79f, h * 0.56f},
                   FromHex(0xD98A5A));
    // The darker triangle shares the summit and right foot of the pyramid before it and covers its
    // right face, the side turned away from the sun at 0.3 of the width.
    r.FillTriangle({w * 0.67f, h * 0.44f}, {w * 0.79f, h * 0.56f}, {w * 0.69f, h * 0.56f},
                   FromHex(0xB86E47));
    r.FillTriangle({w * 0.75f, h * 0.565f}, {w * 0.83f, h * 0.49f}, {w * 0.91f, h * 0.565f},
                   FromHex(0xC97D50));
    r.FillTerrain(Skyline(w, h * 0.58f, {{0.8f, 0.2f, 30.0f}, {2.0f, 0.7f, 14.0f}}), h,
                  FromHex(0xF2B56E), FromHex(0xE69E58));
    r.FillTerrain(Skyline(w, h * 0.7f, {{1.2f, 0.55f, 48.0f}, {2.6f, 0.1f, 12.0f}}), h,
                  FromHex(0xE59A52), FromHex(0xCC7C3E));
    r.FillTerrain(Skyline(w, h * 0.83f, {{0.7f, 0.9f, 60.0f}, {3.0f, 0.3f, 10.0f}}), h,
                  FromHex(0xC9773B), FromHex(0xA35A2A));
    // Wind ripples on the nearest dune.
    for (int i = 0; i < 7; ++i) {
        // The ripples lie 30 units apart, and each starts 0.13 of a cycle after the one above, so
        // their crests do not line up in columns.
        const float y = h * 0.88f + static_cast<float>(i) * 30.0f;
        r.FillTerrain(Skyline(w, y, {{2.0f, 0.13f * static_cast<float>(i), 6.0f}}), y + 4.0f,
                      Color{1.0f, 0.85f, 0.6f, 0.18f}, Color{1.0f, 0.85f, 0.6f, 0.0f});
    }
    FieldShade(r, w, h);
}

void Glacier(Renderer2D& r, float w, float h, const Paint&) {
    SkyGradient(r, w, h, {{0.0f, 0x1E4C8C}, {0.6f, 0xBFE6FF}, {1.0f, 0xBFE6FF}});
    // Aurora ribbons sway slowly.
    for (int band = 0; band < 3; ++band) {
        // Depends on the band alone and not on time, so the ribbons keep their shape in the kept
        // picture. For band 2 it is 0.6, which makes the phase of the first wave 0.4 + 0.03 =
        // 0.43.
        const float sway = static_cast<float>(band) * 0.3f;
        const float y = h * (0.12f + 0.07f * static_cast<float>(band));
        const Color tint = band == 1 ? FromHex(0x7CFFC4) : FromHex(0x64E0FF);
        auto crest = Skyline(
            w, y,
            {{1.5f, 0.2f * static_cast<float>(band) + sway * 0.05f, 30.0f}, {3.2f, 0.5f, 12.0f}});
        r.FillTerrain(crest, y + 120.0f, WithAlpha(tint, 0.0f), WithAlpha(tint, 0.0f));
        r.FillTerrain(crest, y + 90.0f, WithAlpha(tint, 0.28f), WithAlpha(tint, 0.0f));
    }
    // Both ranges draw from this one generator, the far one first. Its 5 peaks use 16 draws, so
    // changing their number also reshapes the nearer range.
    PatternRandom random(41);
    PeakRange(r, Peaks(w, h * 0.6f, random, 5, 140.0f, 280.0f), h, FromHex(0x9EC6EC),
              FromHex(0x7AA3D4), 0.22f);
    PeakRange(r, Peaks(w, h * 0.76f, random, 4, 160.0f, 300.0f), h, FromHex(0x6D97CF),
              FromHex(0x46699F), 0.28f);
    r.FillTerrain(Skyline(w, h * 0.86f, {{0.6f, 0.3f, 22.0f}}), h, FromHex(0xE8F7FF),
                  FromHex(0xB8DCF5));
    FieldShade(r, w, h);
}

void Snowfall(Renderer2D& r, float w, float h, const Paint& paint) {
    // The same seed every frame gives each flake back its speed, column, starting height and
    // radius, so the flakes need no storage between frames.
    PatternRandom flakes(53);
    for (int i = 0; i < 60; ++i) {
        const float speed = flakes.Range(25.0f, 60.0f);
        // The index shifts the sine, so neighbouring flakes sway out of step, up to 12 units to
        // either side.
        const float x =
            flakes.Range(0.0f, w) + 12.0f * static_cast<float>(std::sin(paint.time * 0.8 + i));
        // The fall is worked out from the time alone, and fmod brings a flake back to the top:
        // starting at 100 with speed 50 and a height of 1000, it has gone 1000 units after 20
        // seconds and is at 100 again.
        const float y =
            std::fmod(flakes.Range(0.0f, h) + static_cast<float>(paint.time) * speed, h);
        r.FillCircle({x, y}, flakes.Range(2.0f, 4.5f), Color{1.0f, 1.0f, 1.0f, 0.7f});
    }
}

void Volcano(Renderer2D& r, float w, float h, const Paint&) {
    SkyGradient(r, w, h, {{0.0f, 0x1A0A24}, {0.6f, 0x9A3A2A}, {1.0f, 0x9A3A2A}});
    // The constant time 0 keeps these stars still, as they are part of the kept picture. They fill
    // only the top 35 percent, above the crater.
    Stars(r, w, h * 0.35f, 50, 61, 0.0, 0.6f);
    // The glow, the cone's top, both lava streams and the glowing mouth are all placed from this
    // point, so they move together if it changes.
    const UiVector crater{w * 0.55f, h * 0.47f};
    r.Glow(crater, 420.0f, Color{1.0f, 0.45f, 0.15f, 0.55f});
    const std::array<UiVector, 4> cone{
        UiVector{w * 0.1f, h * 0.7f}, UiVector{crater.x - 70.0f, crater.y},
        UiVector{crater.x + 70.0f, crater.y}, UiVector{w * 1.0f, h * 0.7f}};
    r.FillTerrain(cone, h, FromHex(0x4A2128), FromHex(0x2A1118));
    // Lava down the slope.
    r.FillTriangle({crater.x - 40.0f, crater.y}, {crater.x + 30.0f, crater.y},
                   {crater.x - 120.0f, h * 0.66f}, WithAlpha(FromHex(0xFF6A1F), 0.85f));
    r.FillTriangle({crater.x + 10.0f, crater.y}, {crater.x + 50.0f, crater.y},
                   {crater.x + 150.0f, h * 0.64f}, WithAlpha(FromHex(0xFF8A2A), 0.7f));
    // Painted after the lava and slightly wider than the 140 unit opening, so it covers the flat
    // top edges of the cone and the streams.
    r.FillEllipse(crater, 72.0f, 14.0f, FromHex(0xFFB347));
    r.FillTerrain(Skyline(w, h * 0.8f, {{1.4f, 0.3f, 40.0f}, {3.3f, 0.1f, 16.0f}}), h,
                  FromHex(0x2E1519), FromHex(0x160A0D));
    FieldShade(r, w, h);
}

// Embers rise from the lava and fade.
void Embers(Renderer2D& r, float w, float h, const Paint& paint) {
    PatternRandom embers(67);
    for (int i = 0; i < 45; ++i) {
        const float speed = embers.Range(40.0f, 110.0f);
        const float x =
            embers.Range(0.0f, w) + 20.0f * static_cast<float>(std::sin(paint.time + i));
        // Subtracting the wrapped distance from the height makes the embers rise; one that passes
        // the top starts again at the bottom.
        const float y =
            h - std::fmod(embers.Range(0.0f, h) + static_cast<float>(paint.time) * speed, h);
        // Alpha follows the height: 0.8 at the bottom, 0.4 halfway up and close to 0 at the top,
        // so an ember has faded out by the time it jumps back down.
        const float a = std::clamp(y / h, 0.0f, 1.0f);
        r.FillCircle({x, y}, embers.Range(2.0f, 4.0f), Color{1.0f, 0.6f, 0.2f, 0.8f * a});
    }
}

void Nebula(Renderer2D& r, float w, float h, const Paint& paint) {
    // Finer pictures get more stars: 130 at one pixel per unit, held between 65 and 260. With a
    // fixed seed and the same draws for each star, a higher count adds to the pattern and leaves
    // the earlier stars in place.
    const int stars = static_cast<int>(130.0f * std::clamp(paint.pixelsPerUnit, 0.5f, 2.0f));
    SkyGradient(r, w, h, {{0.0f, 0x060A22}, {1.0f, 0x1E1250}});
    r.Glow({w * 0.25f, h * 0.3f}, 520.0f, WithAlpha(FromHex(0x8A3DFF), 0.45f));
    r.Glow({w * 0.8f, h * 0.55f}, 560.0f, WithAlpha(FromHex(0x1FC8D8), 0.35f));
    r.Glow({w * 0.45f, h * 0.82f}, 480.0f, WithAlpha(FromHex(0xFF4FA8), 0.3f));
    Stars(r, w, h, stars, 71, 0.0, 0.8f);
    // A ringed planet; the ring is a circle seen at a slant, its back half behind the planet.
    const UiVector planet{w * 0.74f, h * 0.2f};
    // Draws one arc of both rings. Save and Restore keep the shift, tilt and flattening to 0.3
    // from reaching the planet, which is drawn between the two calls.
    const auto ring = [&](float from, float to, float alpha) {
        r.Save();
        r.Translate(planet);
        r.Rotate(14.0f);
        r.Scale(1.0f, 0.3f);
        r.FillRing({0, 0}, 128.0f, 150.0f, WithAlpha(FromHex(0xFFD9A8), alpha), from, to);
        r.FillRing({0, 0}, 156.0f, 162.0f, WithAlpha(FromHex(0xFFD9A8), alpha * 0.6f), from, to);
        r.Restore();
    };
    // This half must come before the planet, which then hides its middle. The planet's radius is
    // 95 and the inner ring starts at 128, so a gap of sky stays open at the sides.
    ring(0.0f, 180.0f, 0.5f);
    r.Glow(planet, 160.0f, WithAlpha(FromHex(0xFF8AB0), 0.25f));
    r.FillCircleGradient(planet, 95.0f, FromHex(0xFFB37A), FromHex(0xB4477A));
    r.FillEllipse(planet + UiVector{0.0f, 20.0f}, 92.0f, 10.0f, WithAlpha(FromHex(0x8A3A6A), 0.4f));
    r.FillEllipse(planet + UiVector{-24.0f, -34.0f}, 40.0f, 18.0f, Color{1, 1, 1, 0.2f});
    // The other half goes over the finished planet and is more opaque, 0.75 against 0.5, so it
    // reads as the nearer one.
    ring(180.0f, 360.0f, 0.75f);
    FieldShade(r, w, h);
}

// A few stars twinkle; the rest are part of the kept scenery.
void NebulaStars(Renderer2D& r, float w, float h, const Paint& paint) {
    // A seed other than the scenery's gives these stars their own places, and the running time
    // makes them twinkle over the still ones.
    Stars(r, w, h, 24, 73, paint.time, 0.9f);
}

using MapPainter = void (*)(Renderer2D&, float, float, const Paint&);

// Map painters work in the picture's own frame, from its top left corner.
platform::Painter InMapFrame(MapPainter paintMap) {
    // A map without motion passes a null function, and the empty painter returned here means there
    // is nothing to draw. Wrapping the null pointer instead would crash on the first call.
    if (paintMap == nullptr) {
        return {};
    }
    return [paintMap](Renderer2D& r, const Paint& paint) {
        r.Save();
        // The painter's origin is the middle of the picture, so half the size is taken off: a 400
        // by 800 picture shifts by (-200, -400), and the scene can then measure from 0 to its
        // width and height.
        r.Translate({-paint.size.x * 0.5f, -paint.size.y * 0.5f});
        paintMap(r, paint.size.x, paint.size.y, paint);
        r.Restore();
    };
}

// The still scenery is kept as a picture; what moves in it is drawn over it every frame.
platform::Look MapLook(MapPainter scenery, MapPainter motion = nullptr) {
    return {InMapFrame(scenery), InMapFrame(motion), 0.0f};
}

// The sky is a panorama all around the player: 360 degrees of rotation scroll it by three
// screen widths, so the stars drift by as the sky turns.
void SkyScenery(Renderer2D& r, float w, float h, const Paint&) {
    // Nothing here reads the spin, so the gradient and the ridge stay put while SkyMotion moves
    // the lights across them.
    SkyGradient(r, w, h, {{0.0f, 0x0A1235}, {0.7f, 0x3A2C78}, {1.0f, 0x7A4C9E}});
    r.FillTerrain(Skyline(w, h * 0.88f, {{1.0f, 0.1f, 30.0f}, {2.5f, 0.4f, 12.0f}}), h,
                  FromHex(0x24194A), FromHex(0x120C26));
    FieldShade(r, w, h);
}

// The sky is a panorama all around the player: 360 degrees of rotation scroll it by three
// screen widths, so the stars and the moon drift by as the sky turns.
void SkyMotion(Renderer2D& r, float w, float h, const Paint& paint) {
    const float panorama = w * 3.0f;
    // A turn of 120 degrees gives a third of the panorama, which is exactly one screen width.
    const float shift = std::fmod(paint.spin.y, 360.0f) / 360.0f * panorama;
    auto scrolled = [&](float x) {
        // fmod keeps the sign of its input, so a negative result is raised by one panorama. Every
        // x returned is therefore zero or more, and the checks below only need to test the right
        // side.
        const float at = std::fmod(x - shift, panorama);
        return at < 0.0f ? at + panorama : at;
    };
    for (int i = 0; i < 2; ++i) {
        // Puts the two glows at a quarter and three quarters of the panorama, half a turn apart.
        // The margin of 300 in the check is the glow's own radius, so one is drawn as soon as its
        // rim can enter from the right.
        const float x = scrolled(panorama * (static_cast<float>(i) + 0.5f) / 2.0f);
        if (x < w + 300.0f) {
            r.Glow({x, h * (0.3f + 0.2f * static_cast<float>(i))}, 300.0f,
                   WithAlpha(FromHsv(250.0f + 40.0f * static_cast<float>(i), 0.6f, 1.0f), 0.22f));
        }
    }
    PatternRandom random(83);
    for (int i = 0; i < 180; ++i) {
        const float x = scrolled(random.Range(0.0f, panorama));
        const float y = random.Range(0.0f, h * 0.85f);
        const float size = random.Range(1.5f, 4.0f);
        const float period = random.Range(2.0f, 5.0f);
        const float phase = random.Unit();
        // The skip comes after all five draws. Skipping sooner would leave draws unused for hidden
        // stars, and the rest would jump to new places as the sky turns.
        if (x > w + 10.0f) {
            continue;
        }
        // Stays between 0.5 and 1, so the stars' alpha moves between 0.45 and 0.9.
        const float twinkle = 0.5f + 0.5f * Pulse(paint.time, period, phase);
        r.FillCircle({x, y}, size * 0.6f, Color{1.0f, 1.0f, 1.0f, 0.9f * twinkle});
    }
    // With no spin this is 0.45 of the screen width, so the moon starts in view, left of the
    // middle.
    const float moonX = scrolled(panorama * 0.15f);
    if (moonX < w + 120.0f) {
        r.Glow({moonX, h * 0.18f}, 200.0f, Color{0.9f, 0.92f, 1.0f, 0.35f});
        r.FillCircleGradient({moonX, h * 0.18f}, 70.0f, FromHex(0xF4F2FF), FromHex(0xB9B6D8));
        // The two dark spots are offset from the moon's centre and so travel with it.
        r.FillCircle({moonX + 22.0f, h * 0.18f - 12.0f}, 14.0f, Color{0.6f, 0.6f, 0.75f, 0.35f});
        r.FillCircle({moonX - 18.0f, h * 0.18f + 20.0f}, 9.0f, Color{0.6f, 0.6f, 0.75f, 0.35f});
    }
}

}  // namespace

// The keys are the names these looks are registered under, so renaming one means changing whatever
// asks for it. Maps given one function are all still; a second one adds motion drawn over the kept
// scenery.
void RegisterMapLooks(platform::PainterRegistry& painters) {
    painters.Register("map.meadow", MapLook(Meadow));
    painters.Register("map.dunes", MapLook(Dunes));
    painters.Register("map.glacier", MapLook(Glacier, Snowfall));
    painters.Register("map.volcano", MapLook(Volcano, Embers));
    painters.Register("map.nebula", MapLook(Nebula, NebulaStars));
    painters.Register("sky", MapLook(SkyScenery, SkyMotion));
}

}  // namespace skyvolley::looks
