#include "looks/FieldLooks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "looks/LookKit.h"
#include "looks/Looks.h"
#include "platform/render/PainterRegistry.h"
#include "platform/render/PatternRandom.h"

namespace skyvolley::looks {

namespace {

using platform::Paint;

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// ---- blocks ----

// The block's number sits in the middle band of its face, so the gloss and the shade stay in
// the top and bottom thirds and never lower the number's contrast.
void PaintBlock(Renderer2D& r, const Paint& paint) {
    const int band = NumberAfter(paint.key, "block.band", 0);
    const UiRect box = paint.bounds();
    const float side = std::min(box.width, box.height);
    const float radius = side * 0.17f;
    DropShadow(r, box, radius, {0.0f, side * 0.08f}, side * 0.14f, 0.38f);

    const Color face = BandFace(band);
    // Each map tints its blocks' rims, which leaves the faces (and the bands) as they are.
    const Color rim = Darken(Mix(face, Multiply(face, paint.tint), 0.8f), 0.42f);
    TileStyle style;
    style.radius = radius;
    style.rim = side * 0.055f;
    style.gloss = 0.32f;
    style.glossShare = 0.26f;
    style.shade = 0.16f;
    style.shadeShare = 0.24f;
    Tile(r, box, rim, BandFaceAt(band, 0.0f), BandFaceAt(band, 1.0f), style);
    // A thin light bevel line just inside the top of the rim.
    const UiRect face0 = Inset(box, style.rim);
    r.FillRoundedRect({face0.x + radius * 0.4f, face0.y + side * 0.015f,
                       face0.width - radius * 0.8f, side * 0.03f},
                      side * 0.015f, Color{1, 1, 1, 0.45f});
}

// The white face of a hit flash at the strength paint.value.
void PaintFlashFace(Renderer2D& r, const Paint& paint) {
    const UiRect box = paint.bounds();
    r.FillRoundedRect(box, std::min(box.width, box.height) * 0.17f,
                      Color{1, 1, 1, paint.value * 0.85f});
}

// A flash fades in this many steps, each a kept picture.
constexpr int kFlashSteps = 16;

// The hit flash of "DamagedAnim", over the kept picture of the block.
void PaintBlockFlash(Renderer2D& r, const Paint& paint) {
    static const platform::Look kFlash{PaintFlashFace, {}};
    Paint face;
    face.key = "block.flash";
    face.size = paint.size;
    face.world = paint.world;
    face.value = Stepped(paint.flash, kFlashSteps);
    if (face.value <= 0.0f) {
        return;
    }
    DrawKept(r, paint.pictures, kFlash, face);
}

// ---- balls ----

struct NamedColor {
    std::string_view name;
    unsigned rgb;
};

constexpr std::array<NamedColor, 17> kBallColors{{
    {"ball.white", 0xF4F6FA},
    {"ball.sky", 0x5CC8FF},
    {"ball.ember", 0xFF7A3D},
    {"ball.frost", 0xB5ECFF},
    {"ball.viper", 0x62E06B},
    {"ball.comet", 0xFFD84D},
    {"ball.thunder", 0xFFF06A},
    {"ball.nova", 0xFF5FD2},
    {"ball.titan", 0xB7C0D2},
    {"ball.phantom", 0x9B7BFF},
    {"ball.inferno", 0xFF3B2F},
    {"ball.glacier", 0x6FF0E8},
    {"ball.tempest", 0x4D7CFF},
    {"ball.meteor", 0xFF8F1F},
    {"ball.eclipse", 0x6B4FD8},
    {"ball.sovereign", 0xFFC83D},
    {"ball.plus", 0x7CFF6B},
}};

// Balls of the stronger cannons glow.
bool BallGlows(std::string_view key) {
    const auto found = std::find_if(kBallColors.begin(), kBallColors.end(),
                                    [&](const NamedColor& entry) { return entry.name == key; });
    return found != kBallColors.end() && (found - kBallColors.begin() >= 8 || key == "ball.plus");
}

// A tapering streak behind a moving ball, in screen directions (the turn already undone).
void MotionTrail(Renderer2D& r, UiVector velocity, float radius, Color color) {
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    if (speed < 60.0f) {
        return;
    }
    const UiVector back{-velocity.x / speed, -velocity.y / speed};
    const UiVector side{-back.y, back.x};
    const float length = std::min(speed * 0.07f, radius * 7.0f);
    const UiVector root = back * (radius * 0.55f);
    const std::array<UiVector, 3> streak{root + side * (radius * 0.8f),
                                         root - side * (radius * 0.8f),
                                         back * (radius * 0.55f + length)};
    const std::array<Color, 3> shades{WithAlpha(color, 0.5f), WithAlpha(color, 0.5f),
                                      WithAlpha(color, 0.0f)};
    r.FillConvex(streak, shades);
}

// The ball's body, glow and glint are kept as a picture; its trail and the seam that turns with
// it are drawn over that every frame.
void PaintBall(Renderer2D& r, const Paint& paint) {
    const float radius = std::min(paint.size.x, paint.size.y) * 0.5f;
    const Color base = BallColor(paint.key);
    const bool glows = BallGlows(paint.key);
    r.Glow({0, 0}, radius * (glows ? 3.0f : 2.2f),
           WithAlpha(Lighten(base, 0.2f), glows ? 0.55f : 0.35f));
    r.FillCircle({radius * 0.12f, radius * 0.22f}, radius * 1.02f, Color{0, 0, 0.06f, 0.22f});
    Sphere(r, {0, 0}, radius, base);
    // The light keeps to the screen, as the picture does: it is part of it.
    SpecularGlint(r, {0, 0}, radius, 0.8f);
}

// The seam turns with the ball in this many steps, each a kept picture.
constexpr int kSeamTurns = 32;

// The seam's arc, turned by paint.value degrees, in the ball's colour (the tint).
void PaintBallSeam(Renderer2D& r, const Paint& paint) {
    const float radius = std::min(paint.size.x, paint.size.y) * 0.5f;
    r.Save();
    r.Rotate(paint.value);
    r.FillRing({0.0f, 0.0f}, radius * 0.52f, radius * 0.68f,
               WithAlpha(Darken(paint.tint, 0.45f), 0.45f), 200.0f, 340.0f);
    r.Restore();
}

// The glint that rolls with the seam: a round light as wide as the picture.
void PaintBallGlint(Renderer2D& r, const Paint& paint) {
    r.FillCircle({0.0f, 0.0f}, paint.size.x * 0.5f, Color{1, 1, 1, 0.55f});
}

// The seam and its glint, rolled across the face with the ball's spin about x and y and turned
// with its spin about z, copied from kept pictures; and the trail behind the ball.
void PaintBallMotion(Renderer2D& r, const Paint& paint) {
    static const platform::Look kSeam{PaintBallSeam, {}, 0.05f};
    static const platform::Look kGlint{PaintBallGlint, {}, 0.5f};
    const float radius = std::min(paint.size.x, paint.size.y) * 0.5f;
    const Color base = BallColor(paint.key);
    // The renderer has turned the space by the ball's z rotation; the spin about x and y rolls
    // the seam across the face.
    const float roll = std::sin(paint.spin.y * kPi / 180.0f) * radius * 0.35f;
    const float tilt = std::sin(paint.spin.x * kPi / 180.0f) * radius * 0.35f;
    const float step = 360.0f / kSeamTurns;
    const float turn = std::fmod(std::fmod(paint.spin.z, 360.0f) + 360.0f, 360.0f);

    Paint seam;
    seam.key = "ball.seam";
    seam.size = paint.size;
    seam.tint = base;
    seam.world = paint.world;
    seam.value = static_cast<float>(std::lround(turn / step) % kSeamTurns) * step;
    // Each part is placed in the turned space and copied upright, its own turn painted in.
    r.Save();
    r.Translate({roll, tilt});
    r.Rotate(-paint.spin.z);
    DrawKept(r, paint.pictures, kSeam, seam);
    r.Restore();

    Paint glint;
    glint.key = "ball.glint";
    glint.size = {radius * 0.4f, radius * 0.4f};
    glint.world = paint.world;
    r.Save();
    r.Translate({roll * 0.6f - radius * 0.25f, tilt * 0.6f - radius * 0.25f});
    r.Rotate(-paint.spin.z);
    DrawKept(r, paint.pictures, kGlint, glint);
    r.Restore();

    // The trail keeps to the screen: undo the turn for it.
    r.Save();
    r.Rotate(-paint.spin.z);
    MotionTrail(r, paint.velocity, radius, Lighten(base, 0.3f));
    r.Restore();
}

// ---- cannons ----

struct CannonColors {
    unsigned body;
    unsigned accent;
};

constexpr std::array<CannonColors, 16> kCannonColors{{
    {0x6F7C96, 0xF4F6FA},
    {0x3E5F8A, 0x5CC8FF},
    {0x6A3A2E, 0xFF7A3D},
    {0x4A6C86, 0xB5ECFF},
    {0x2F5E3A, 0x62E06B},
    {0x6B5A2A, 0xFFD84D},
    {0x5A5420, 0xFFF06A},
    {0x6A2E5E, 0xFF5FD2},
    {0x48505E, 0xB7C0D2},
    {0x3D2F6E, 0x9B7BFF},
    {0x6E1E1A, 0xFF3B2F},
    {0x1F5E5A, 0x6FF0E8},
    {0x243C7A, 0x4D7CFF},
    {0x6E3E12, 0xFF8F1F},
    {0x241B44, 0x8F73FF},
    {0x5E4410, 0xFFC83D},
}};

void DrawBarrel(Renderer2D& r, float x, float width, float length, float pullBack, Color body,
                Color accent) {
    const float top = -length + pullBack;
    const float span = length - pullBack;
    // Tapering a little towards the mouth, shaded across: dark edges, a light streak.
    const float mouth = width * 0.86f;
    const std::array<UiVector, 4> left{UiVector{x - mouth * 0.5f, top}, UiVector{x, top},
                                       UiVector{x, top + span},
                                       UiVector{x - width * 0.5f, top + span}};
    const std::array<Color, 4> leftShade{Darken(body, 0.4f), Lighten(body, 0.4f),
                                         Lighten(body, 0.4f), Darken(body, 0.4f)};
    r.FillConvex(left, leftShade);
    const std::array<UiVector, 4> right{UiVector{x, top}, UiVector{x + mouth * 0.5f, top},
                                        UiVector{x + width * 0.5f, top + span},
                                        UiVector{x, top + span}};
    const std::array<Color, 4> rightShade{Lighten(body, 0.4f), Darken(body, 0.45f),
                                          Darken(body, 0.45f), Lighten(body, 0.4f)};
    r.FillConvex(right, rightShade);
    // The cannon's colour in two bands, and a heavy rim at the mouth.
    r.FillRect({x - width * 0.48f, top + span * 0.42f, width * 0.96f, width * 0.16f}, accent);
    r.FillRect({x - width * 0.45f, top + span * 0.24f, width * 0.9f, width * 0.07f},
               WithAlpha(accent, 0.8f));
    r.FillRoundedRect({x - width * 0.64f, top - width * 0.1f, width * 1.28f, width * 0.42f},
                      width * 0.14f, Darken(body, 0.5f));
    r.FillRoundedRectGradient({x - width * 0.58f, top - width * 0.06f, width * 1.16f, width * 0.3f},
                              width * 0.12f, Lighten(body, 0.45f), Lighten(body, 0.05f));
    r.FillEllipse({x, top + width * 0.02f}, width * 0.3f, width * 0.08f, Darken(body, 0.7f));
}

// The recoil nods the look from its rest rotation about x (90 degrees) by up to 4.
float RecoilOf(const Paint& paint) {
    return std::clamp((90.0f - paint.spin.x) / 4.0f, 0.0f, 1.0f);
}

void PaintCannonKey(Renderer2D& r, const Paint& paint) {
    const int id = NumberAfter(paint.key, "cannon.", 1);
    DrawCannon(r, id, std::min(paint.size.x, paint.size.y), RecoilOf(paint));
}

bool CannonAtRest(const Paint& paint) {
    return RecoilOf(paint) == 0.0f;
}

// ---- chests ----

void PaintChest(Renderer2D& r, const Paint& paint) {
    const float s = std::min(paint.size.x, paint.size.y);
    r.Glow({0, 0}, s * 1.1f, Color{1.0f, 0.82f, 0.3f, 0.35f});
    const UiRect body{-s * 0.5f, -s * 0.12f, s, s * 0.55f};
    const UiRect lid{-s * 0.5f, -s * 0.46f, s, s * 0.38f};
    DropShadow(r, {-s * 0.5f, -s * 0.46f, s, s * 0.93f}, s * 0.12f, {0.0f, s * 0.07f}, s * 0.14f,
               0.4f);
    const Color wood = FromHex(0x8A4B22);
    const Color gold = FromHex(0xFFC93C);
    r.FillRoundedRect(body, s * 0.08f, Darken(wood, 0.45f));
    r.FillRoundedRectGradient(Inset(body, s * 0.04f), s * 0.06f, Lighten(wood, 0.12f),
                              Darken(wood, 0.2f));
    r.FillRoundedRect(lid, s * 0.18f, Darken(wood, 0.5f));
    r.FillRoundedRectGradient(Inset(lid, s * 0.04f), s * 0.15f, Lighten(wood, 0.28f), wood);
    // Planks.
    r.FillRect({-s * 0.46f, s * 0.12f, s * 0.92f, s * 0.025f}, WithAlpha(Darken(wood, 0.5f), 0.6f));
    // Gold bands and the seam.
    for (const float x : {-0.3f, 0.3f}) {
        r.FillRect({s * x - s * 0.06f, -s * 0.46f, s * 0.12f, s * 0.93f}, Darken(gold, 0.25f));
        r.FillRect({s * x - s * 0.04f, -s * 0.44f, s * 0.08f, s * 0.89f}, gold);
    }
    r.FillRect({-s * 0.5f, -s * 0.12f, s, s * 0.06f}, Darken(gold, 0.2f));
    // The lock plate with its keyhole.
    r.FillRoundedRect(Centered({0.0f, -s * 0.06f}, s * 0.2f, s * 0.24f), s * 0.04f,
                      Darken(gold, 0.35f));
    r.FillRoundedRectGradient(Centered({0.0f, -s * 0.06f}, s * 0.15f, s * 0.19f), s * 0.03f,
                              Lighten(gold, 0.3f), gold);
    r.FillCircle({0.0f, -s * 0.08f}, s * 0.03f, Darken(wood, 0.6f));
    r.FillRect({-s * 0.012f, -s * 0.08f, s * 0.024f, s * 0.07f}, Darken(wood, 0.6f));
    r.FillRoundedRectGradient({-s * 0.42f, -s * 0.42f, s * 0.84f, s * 0.1f}, s * 0.05f,
                              Color{1, 1, 1, 0.3f}, Color{1, 1, 1, 0.0f});
}

// ---- pickups ----

// A badge that reads on every map: a dark outline stands out on the light skies and sands, a
// bright green ring on the dark ones, and the "+1" (the pickup's label) sits on a dark face.
constexpr unsigned kPickupGreen = 0x7CFF6B;
constexpr unsigned kPickupOutline = 0x052010;

void PaintPickup(Renderer2D& r, const Paint& paint) {
    const float s = std::min(paint.size.x, paint.size.y);
    const Color green = FromHex(kPickupGreen);
    r.Glow({0, 0}, s * 0.95f, WithAlpha(green, 0.35f));
    r.FillCircle({0, 0}, s * 0.5f, FromHex(kPickupOutline));
    r.FillRing({0, 0}, s * 0.36f, s * 0.43f, green);
    r.FillCircleGradient({0, 0}, s * 0.36f, FromHex(0x1E6A3A), FromHex(0x0A3019));
}

// Light dashes run round the ring; each pickup starts at its own angle.
void PaintPickupRing(Renderer2D& r, const Paint& paint) {
    const float s = std::min(paint.size.x, paint.size.y);
    const Color shine{1.0f, 1.0f, 1.0f, 0.6f};
    const float turn = static_cast<float>(std::fmod(paint.time * 60.0, 360.0)) +
                       static_cast<float>(paint.seed % 360);
    for (int i = 0; i < 8; ++i) {
        const float start = turn + 45.0f * static_cast<float>(i);
        r.FillRing({0, 0}, s * 0.375f, s * 0.415f, shine, start, start + 16.0f);
    }
}

// ---- gems and coins ----

int GemKindOf(std::string_view key) {
    return NumberAfter(key, key.starts_with("icon.") ? "icon.gem" : "gem", 1);
}

void PaintGemKey(Renderer2D& r, const Paint& paint) {
    const float s = std::min(paint.size.x, paint.size.y);
    if (paint.world) {
        r.Glow({0, 0}, s * 0.9f, WithAlpha(BallColor("ball.white"), 0.25f));
    }
    DrawGem(r, GemKindOf(paint.key), {0, 0}, s);
}

// A twinkle that comes and goes on each flying gem at its own moment.
void PaintGemTwinkle(Renderer2D& r, const Paint& paint) {
    if (!paint.world) {
        return;
    }
    const float s = std::min(paint.size.x, paint.size.y);
    const float twinkle = Pulse(paint.time, 0.9f, static_cast<float>(paint.seed % 100) / 100.0f);
    if (twinkle > 0.6f) {
        Sparkle(r, {s * 0.22f, -s * 0.25f}, s * 0.22f * (twinkle - 0.6f) / 0.4f,
                Color{1, 1, 1, 0.9f});
    }
}

// On the interface the coin is a still picture; flying coins spin about their upright axis.
void PaintCoinStill(Renderer2D& r, const Paint& paint) {
    if (!paint.world) {
        DrawCoin(r, {0, 0}, std::min(paint.size.x, paint.size.y));
    }
}

void PaintCoinSpinning(Renderer2D& r, const Paint& paint) {
    if (!paint.world) {
        return;
    }
    const float s = std::min(paint.size.x, paint.size.y);
    const float turn = std::abs(static_cast<float>(
        std::cos(paint.time * 7.0 + static_cast<double>(paint.seed % 628) / 100.0)));
    r.Glow({0, 0}, s * 0.9f, Color{1.0f, 0.85f, 0.3f, 0.35f});
    DrawCoin(r, {0, 0}, s, std::max(turn, 0.15f));
}

// ---- walls and the laser ----

// A pillar of bevelled stone tiles with a lit edge on each long side.
void PaintWall(Renderer2D& r, const Paint& paint) {
    const UiRect box = paint.bounds();
    const Color slate = FromHex(0x2A3462);
    r.FillRect(box, Darken(slate, 0.45f));
    const float tile = std::max(box.width, 40.0f);
    const float gap = 5.0f;
    for (float y = box.top(); y < box.bottom(); y += tile) {
        const UiRect stone{box.x + gap, y + gap, box.width - 2.0f * gap,
                           std::min(tile, box.bottom() - y) - 2.0f * gap};
        if (stone.height <= 0.0f) {
            continue;
        }
        r.FillRoundedRectGradient(stone, 10.0f, Lighten(slate, 0.12f), Darken(slate, 0.12f));
        r.FillRoundedRectGradient({stone.x + 4.0f, stone.y + 3.0f, stone.width - 8.0f, 10.0f}, 5.0f,
                                  Color{1, 1, 1, 0.14f}, Color{1, 1, 1, 0.0f});
    }
    const Color edge = FromHex(0x66E3FF, 0.6f);
    for (const float x : {box.left(), box.right() - 4.0f}) {
        r.FillRect({x, box.y, 4.0f, box.height}, edge);
    }
    r.FillRectHorizontalGradient({box.right(), box.y, 14.0f, box.height}, WithAlpha(edge, 0.25f),
                                 WithAlpha(edge, 0.0f));
    r.FillRectHorizontalGradient({box.x - 14.0f, box.y, 14.0f, box.height}, WithAlpha(edge, 0.0f),
                                 WithAlpha(edge, 0.25f));
}

// The losing line; "laser.danger" while a block is one rise from it: a slow, strong red pulse
// and a taller glow.
// The laser's glow band reaches this far across the beam.
float LaserGlowHeight(UiRect beam, bool danger) {
    return std::max(beam.height * (danger ? 12.0f : 7.0f), 28.0f);
}

constexpr std::string_view kLaserBeam = "laser.beam";
constexpr std::string_view kDangerBeam = "laser.beam.danger";
const Color kLaserRed = FromHex(0xFF2E5B);

// The beam and its glow band, at the flicker paint.value.
void PaintLaserBeam(Renderer2D& r, const Paint& paint) {
    const UiRect box = paint.bounds();
    const float glowHeight = LaserGlowHeight(box, paint.key == kDangerBeam);
    const float flicker = paint.value;
    r.FillRectGradient({box.x, -glowHeight * 0.5f, box.width, glowHeight * 0.5f},
                       WithAlpha(kLaserRed, 0.0f), WithAlpha(kLaserRed, 0.32f * flicker));
    r.FillRectGradient({box.x, 0.0f, box.width, glowHeight * 0.5f},
                       WithAlpha(kLaserRed, 0.32f * flicker), WithAlpha(kLaserRed, 0.0f));
    r.FillRect({box.x, -box.height * 0.5f, box.width, box.height}, WithAlpha(kLaserRed, 0.95f));
    r.FillRect({box.x, -box.height * 0.18f, box.width, box.height * 0.36f},
               Color{1.0f, 0.85f, 0.9f, 0.95f});
}

// A pulse running along the beam: a soft light as wide as the picture.
void PaintLaserPulse(Renderer2D& r, const Paint& paint) {
    r.Glow({0.0f, 0.0f}, paint.size.x * 0.5f, Color{1.0f, 0.7f, 0.8f, 0.5f});
}

// An emitter at an end of the beam; the picture is as wide as its light.
void PaintLaserEmitter(Renderer2D& r, const Paint& paint) {
    const float glowHeight = paint.size.x / 1.8f;
    r.Glow({0.0f, 0.0f}, glowHeight * 0.9f, WithAlpha(kLaserRed, 0.6f));
    r.FillCircle({0.0f, 0.0f}, glowHeight * 0.22f, Darken(kLaserRed, 0.3f));
    r.FillCircle({0.0f, 0.0f}, glowHeight * 0.13f, Color{1.0f, 0.9f, 0.92f, 1.0f});
}

// The flicker changes in steps of this much, each step a kept picture of the beam.
constexpr float kFlickerStep = 0.05f;

// The beam flickers and pulses run along it, drawn from kept pictures of its parts.
void PaintLaser(Renderer2D& r, const Paint& paint) {
    const UiRect box = paint.bounds();
    const bool danger = paint.key == "laser.danger";
    const float flicker =
        danger ? 0.6f + 1.4f * Pulse(paint.time, 0.9f) : 0.75f + 0.25f * Pulse(paint.time, 0.35f);
    const float glowHeight = LaserGlowHeight(box, danger);

    Paint beam;
    beam.key = danger ? kDangerBeam : kLaserBeam;
    beam.size = paint.size;
    beam.world = paint.world;
    beam.value = std::round(flicker / kFlickerStep) * kFlickerStep;
    platform::Look beamLook{PaintLaserBeam, {}};
    // The glow band reaches beyond the beam's own height.
    beamLook.bleed = glowHeight * 0.5f / std::max(std::min(box.width, box.height), 1e-3f);
    DrawKept(r, paint.pictures, beamLook, beam);

    // Pulses run along the beam from both emitters.
    static const platform::Look kPulse{PaintLaserPulse, {}};
    Paint pulse;
    pulse.key = "laser.pulse";
    pulse.size = {glowHeight * 0.9f, glowHeight * 0.9f};
    pulse.world = paint.world;
    for (int i = 0; i < 6; ++i) {
        const float phase = static_cast<float>(std::fmod(paint.time * 0.45 + i / 6.0, 1.0));
        r.Save();
        r.Translate({box.x + box.width * phase, 0.0f});
        DrawKept(r, paint.pictures, kPulse, pulse);
        r.Restore();
    }
    static const platform::Look kEmitter{PaintLaserEmitter, {}};
    Paint emitter;
    emitter.key = "laser.emitter";
    emitter.size = {glowHeight * 1.8f, glowHeight * 1.8f};
    emitter.world = paint.world;
    for (const float x : {box.left(), box.right()}) {
        r.Save();
        r.Translate({x, 0.0f});
        DrawKept(r, paint.pictures, kEmitter, emitter);
        r.Restore();
    }
}

}  // namespace

Color BallColor(std::string_view key) {
    const auto found = std::find_if(kBallColors.begin(), kBallColors.end(),
                                    [&](const NamedColor& entry) { return entry.name == key; });
    if (found != kBallColors.end()) {
        return FromHex(found->rgb);
    }
    // A ball nobody named still gets a steady colour of its own.
    return FromHsv(static_cast<float>(platform::HashOf(key) % 360), 0.55f, 1.0f);
}

void DrawGem(Renderer2D& r, int kind, UiVector c, float size) {
    const float s = size * 0.5f;
    r.FillEllipse({c.x, c.y + s * 0.78f}, s * 0.55f, s * 0.14f, Color{0, 0, 0.05f, 0.25f});
    switch (std::clamp(kind, 1, 4)) {
        case 1: {
            // A cyan diamond (rhombus) with four facets.
            const Color base = FromHex(0x2FD4FF);
            const UiVector top{c.x, c.y - s * 0.8f}, right{c.x + s * 0.6f, c.y},
                bottom{c.x, c.y + s * 0.8f}, left{c.x - s * 0.6f, c.y};
            const std::array<UiVector, 4> outline{top, right, bottom, left};
            r.FillConvex(outline, Darken(base, 0.45f));
            const float k = 0.8f;
            const UiVector t2{c.x, c.y - s * 0.8f * k}, r2{c.x + s * 0.6f * k, c.y},
                b2{c.x, c.y + s * 0.8f * k}, l2{c.x - s * 0.6f * k, c.y};
            r.FillTriangle(t2, r2, c, Lighten(base, 0.35f));
            r.FillTriangle(t2, c, l2, Lighten(base, 0.6f));
            r.FillTriangle(l2, c, b2, base);
            r.FillTriangle(c, r2, b2, Darken(base, 0.2f));
            break;
        }
        case 2: {
            // A green emerald cut: an octagon with a flat table.
            const Color base = FromHex(0x3EE07A);
            const std::array<UiVector, 8> outline{UiVector{c.x - s * 0.35f, c.y - s * 0.75f},
                                                  UiVector{c.x + s * 0.35f, c.y - s * 0.75f},
                                                  UiVector{c.x + s * 0.7f, c.y - s * 0.4f},
                                                  UiVector{c.x + s * 0.7f, c.y + s * 0.4f},
                                                  UiVector{c.x + s * 0.35f, c.y + s * 0.75f},
                                                  UiVector{c.x - s * 0.35f, c.y + s * 0.75f},
                                                  UiVector{c.x - s * 0.7f, c.y + s * 0.4f},
                                                  UiVector{c.x - s * 0.7f, c.y - s * 0.4f}};
            r.FillConvex(outline, Darken(base, 0.45f));
            std::array<UiVector, 8> inner{};
            for (std::size_t i = 0; i < outline.size(); ++i) {
                inner[i] = c + (outline[i] - c) * 0.84f;
            }
            r.FillConvex(inner, Lighten(base, 0.1f));
            r.FillRoundedRectGradient(Centered(c, s * 0.7f, s * 0.95f), s * 0.08f,
                                      Lighten(base, 0.5f), Darken(base, 0.1f));
            r.FillTriangle(inner[7], inner[0], c + UiVector{-s * 0.35f, -s * 0.475f},
                           Lighten(base, 0.55f));
            r.FillTriangle(inner[3], inner[4], c + UiVector{s * 0.35f, s * 0.475f},
                           Darken(base, 0.25f));
            break;
        }
        case 3: {
            // A red ruby in a trillion (triangle) cut, point down.
            const Color base = FromHex(0xFF3B5C);
            const UiVector a{c.x - s * 0.8f, c.y - s * 0.55f}, b{c.x + s * 0.8f, c.y - s * 0.55f},
                d{c.x, c.y + s * 0.82f};
            r.FillTriangle(a, b, d, Darken(base, 0.45f));
            const UiVector centre{c.x, c.y - s * 0.1f};
            const UiVector a2 = centre + (a - centre) * 0.84f, b2 = centre + (b - centre) * 0.84f,
                           d2 = centre + (d - centre) * 0.84f;
            r.FillTriangle(a2, b2, centre, Lighten(base, 0.45f));
            r.FillTriangle(b2, d2, centre, Darken(base, 0.15f));
            r.FillTriangle(d2, a2, centre, base);
            break;
        }
        default: {
            // A purple brilliant: a crown over a pointed pavilion, the rarest kind.
            const Color base = FromHex(0xB45CFF);
            const std::array<UiVector, 5> outline{UiVector{c.x - s * 0.45f, c.y - s * 0.7f},
                                                  UiVector{c.x + s * 0.45f, c.y - s * 0.7f},
                                                  UiVector{c.x + s * 0.82f, c.y - s * 0.25f},
                                                  UiVector{c.x, c.y + s * 0.85f},
                                                  UiVector{c.x - s * 0.82f, c.y - s * 0.25f}};
            r.FillConvex(outline, Darken(base, 0.5f));
            const UiVector tl{c.x - s * 0.38f, c.y - s * 0.6f}, tr{c.x + s * 0.38f, c.y - s * 0.6f},
                gr{c.x + s * 0.7f, c.y - s * 0.25f}, gl{c.x - s * 0.7f, c.y - s * 0.25f},
                tip{c.x, c.y + s * 0.7f};
            const std::array<UiVector, 4> crown{tl, tr, gr, gl};
            r.FillConvex(crown, Lighten(base, 0.35f));
            r.FillTriangle(tl, tr, {c.x, c.y - s * 0.25f}, Lighten(base, 0.6f));
            r.FillTriangle(gl, {c.x, c.y - s * 0.25f}, tip, base);
            r.FillTriangle({c.x, c.y - s * 0.25f}, gr, tip, Darken(base, 0.2f));
            break;
        }
    }
    Sparkle(r, {c.x - s * 0.28f, c.y - s * 0.42f}, s * 0.16f, Color{1, 1, 1, 0.85f});
}

void DrawCoin(Renderer2D& r, UiVector c, float size, float turn) {
    const float radius = size * 0.46f;
    const Color gold = FromHex(0xFFC93C);
    r.Save();
    r.Translate(c);
    r.Scale(std::clamp(turn, 0.05f, 1.0f), 1.0f);
    r.FillCircle({0.0f, radius * 0.1f}, radius, Darken(gold, 0.5f));  // the coin's edge
    r.FillCircleGradient({0, 0}, radius, Lighten(gold, 0.35f), Darken(gold, 0.2f));
    r.FillRing({0, 0}, radius * 0.72f, radius * 0.8f, WithAlpha(Darken(gold, 0.35f), 0.8f));
    FillStar(r, {0, 0}, radius * 0.45f, radius * 0.2f, 5, Darken(gold, 0.28f));
    FillStar(r, {0, -radius * 0.04f}, radius * 0.42f, radius * 0.18f, 5, Lighten(gold, 0.25f));
    r.FillRing({0, 0}, radius * 0.92f, radius, WithAlpha(Lighten(gold, 0.6f), 0.6f), 100.0f,
               170.0f);
    r.Restore();
}

int NumberAfter(std::string_view key, std::string_view prefix, int fallback) {
    if (!key.starts_with(prefix)) {
        return fallback;
    }
    int value = fallback;
    const std::string_view digits = key.substr(prefix.size());
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

Color CannonAccent(int cannonId) {
    return FromHex(kCannonColors[static_cast<std::size_t>(std::clamp(cannonId, 1, 16) - 1)].accent);
}

void DrawCannon(Renderer2D& r, int cannonId, float size, float recoil) {
    const CannonColors& colors =
        kCannonColors[static_cast<std::size_t>(std::clamp(cannonId, 1, 16) - 1)];
    const Color body = FromHex(colors.body);
    const Color accent = FromHex(colors.accent);
    const float s = size;
    const float barrelWidth = s * 0.3f;
    const float barrelLength = s * 0.9f;
    const float pullBack = recoil * s * 0.12f;
    const int tier = (std::clamp(cannonId, 1, 16) - 1) / 4;  // 0 plain .. 3 grandest

    DropShadow(r, Centered({0, 0}, s * 0.74f, s * 0.74f), s * 0.37f, {0.0f, s * 0.06f}, s * 0.16f,
               0.45f);
    if (tier >= 2) {
        r.Glow({0, 0}, s * 0.9f, WithAlpha(accent, 0.35f));
    }
    if (tier >= 1) {
        // Fins at the sides of the turret.
        for (const float side : {-1.0f, 1.0f}) {
            r.FillTriangle({side * s * 0.3f, -s * 0.22f}, {side * s * 0.52f, s * 0.3f},
                           {side * s * 0.18f, s * 0.22f}, Darken(accent, 0.25f));
        }
    }
    if (tier >= 3) {
        DrawBarrel(r, -barrelWidth * 0.55f, barrelWidth * 0.8f, barrelLength, pullBack, body,
                   accent);
        DrawBarrel(r, barrelWidth * 0.55f, barrelWidth * 0.8f, barrelLength, pullBack, body,
                   accent);
    } else {
        DrawBarrel(r, 0.0f, barrelWidth, barrelLength, pullBack, body, accent);
    }
    // The turret: a dark ring edged in the cannon's colour, a shaded dome, bolts, and a glowing
    // core.
    r.FillCircle({0, 0}, s * 0.38f, Darken(accent, 0.35f));
    r.FillCircle({0, 0}, s * 0.355f, Darken(body, 0.55f));
    r.FillCircleGradient({0, 0}, s * 0.32f, Lighten(body, 0.4f), Darken(body, 0.25f));
    for (int i = 0; i < 8; ++i) {
        const float angle = kPi * 2.0f * static_cast<float>(i) / 8.0f + kPi / 8.0f;
        r.FillCircle({std::cos(angle) * s * 0.26f, std::sin(angle) * s * 0.26f}, s * 0.022f,
                     Lighten(body, 0.5f));
    }
    r.Glow({0, 0}, s * 0.24f, WithAlpha(accent, 0.6f));
    Sphere(r, {0, 0}, s * 0.12f, accent);
    SpecularGlint(r, {0, 0}, s * 0.12f, 0.8f);
}

void RegisterFieldLooks(platform::PainterRegistry& painters) {
    using platform::Look;
    // Blocks, chests, walls and pickups are kept as pictures (their shapes are many); what
    // moves on them is drawn over the picture every frame.
    const Look block{PaintBlock, PaintBlockFlash, 0.15f};
    painters.RegisterFamily("block.band", block);
    painters.Register("box", block);  // a block that has not been coloured yet
    const Look ball{PaintBall, PaintBallMotion, 1.0f, /*upright=*/true};
    painters.RegisterFamily("ball.", ball);
    painters.Register("sphere", ball);
    // The barrel and the grander cannons' glow reach well beyond the turret.
    Look cannon{PaintCannonKey, {}, 0.45f};
    cannon.atRest = CannonAtRest;
    painters.RegisterFamily("cannon.", cannon);
    painters.Register("cannon", cannon);
    painters.RegisterFamily("chest.", Look{PaintChest, {}, 0.7f});
    // The badge is round: it is copied upright while only its dashes turn with the pickup.
    painters.Register("pickup.plusBall", Look{PaintPickup, PaintPickupRing, 0.5f, true});
    const Look gem{PaintGemKey, PaintGemTwinkle, 0.45f};
    for (const char* key :
         {"gem1", "gem2", "gem3", "gem4", "icon.gem1", "icon.gem2", "icon.gem3", "icon.gem4"}) {
        painters.Register(key, gem);
    }
    const Look coin{PaintCoinStill, PaintCoinSpinning, 0.1f};
    painters.Register("coin", coin);
    painters.Register("icon.coin", coin);
    painters.Register("wall", Look{PaintWall, {}, 0.01f});
    painters.RegisterFamily("laser", PaintLaser);
}

}  // namespace skyvolley::looks
