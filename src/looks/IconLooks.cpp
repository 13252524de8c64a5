/*
 * Paints the interface's pictures from vector shapes and enters them in the painter registry under
 * their keys. A registered painter receives a Paint and works around the local origin, the middle
 * of its box, with y growing downwards. Icons and buttons cut their key down to a name: an icon
 * goes straight to the glyph chooser, while a button first looks up its style, then lays a raised
 * body and puts the glyph on the face. Glyph shapes are written as shares of a square side and
 * scaled on use. No changeable state is kept here, so a picture follows from its Paint and the
 * constant tables.
 */
#include "looks/IconLooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "looks/FieldLooks.h"
#include "looks/LookKit.h"
#include "platform/render/PainterRegistry.h"
#include "platform/render/PatternRandom.h"
#include "platform/render/UiRenderer.h"

namespace skyvolley::looks {

namespace {

using platform::Paint;

// Used for the glyphs' dark cut-outs and for the drop under a button's glyph.
constexpr Color kInk{0.03f, 0.04f, 0.12f, 1.0f};
// Also serves as the mark for "no colour asked": Crown, Damage and PaintButton compare against it
// to choose their own colours, so a change here changes those choices too.
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// ---- glyphs ----

void Bolt(Renderer2D& r, UiVector c, float s, Color color) {
    // The lower point starts at -0.1, above this part's bottom edge at 0.05, so the two pieces
    // overlap and no seam shows between them.
    const std::array<UiVector, 4> upper{
        c + UiVector{0.04f, -0.5f} * s, c + UiVector{0.32f, -0.5f} * s,
        c + UiVector{0.08f, 0.05f} * s, c + UiVector{-0.24f, 0.05f} * s};
    r.FillConvex(upper, color);
    r.FillTriangle(c + UiVector{-0.08f, -0.1f} * s, c + UiVector{0.3f, -0.1f} * s,
                   c + UiVector{-0.14f, 0.52f} * s, color);
}

void Arrow(Renderer2D& r, UiVector from, UiVector to, float width, Color color) {
    const UiVector along{to.x - from.x, to.y - from.y};
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    // Equal end points give no direction, and the division below would turn the coordinates into
    // NaN.
    if (length <= 0.0f) {
        return;
    }
    const UiVector d{along.x / length, along.y / length};
    const UiVector n{-d.y, d.x};
    const float head = width * 2.2f;
    r.Line(from, to - d * head * 0.6f, width, color);
    r.FillTriangle(to + d * width * 0.3f, to - d * head + n * head * 0.8f,
                   to - d * head - n * head * 0.8f, color);
}

void Gear(Renderer2D& r, UiVector c, float s, Color color) {
    for (int i = 0; i < 8; ++i) {
        // Saved and restored per tooth, so that a turn starts from the untouched frame instead of
        // adding to the previous one. The tooth spans 0.47 to 0.27 from the centre and its root
        // goes under the ring, whose outer radius is 0.34.
        r.Save();
        r.Translate(c);
        r.Rotate(45.0f * static_cast<float>(i));
        r.FillRoundedRect({-s * 0.085f, -s * 0.47f, s * 0.17f, s * 0.2f}, s * 0.03f, color);
        r.Restore();
    }
    r.FillRing(c, s * 0.14f, s * 0.34f, color);
}

// Keeps to the left of 0.02, which leaves the right side free for the waves or the cross that
// DrawGlyph adds. The box ends at -0.24 and the cone starts at -0.26, so they join without a gap.
void Speaker(Renderer2D& r, UiVector c, float s, Color color) {
    r.FillRoundedRect({c.x - s * 0.42f, c.y - s * 0.14f, s * 0.18f, s * 0.28f}, s * 0.03f, color);
    const std::array<UiVector, 4> cone{
        c + UiVector{-0.26f, -0.14f} * s, c + UiVector{0.02f, -0.38f} * s,
        c + UiVector{0.02f, 0.38f} * s, c + UiVector{-0.26f, 0.14f} * s};
    r.FillConvex(cone, color);
}

void House(Renderer2D& r, UiVector c, float s, Color color) {
    r.FillTriangle(c + UiVector{-0.48f, -0.02f} * s, c + UiVector{0.0f, -0.46f} * s,
                   c + UiVector{0.48f, -0.02f} * s, color);
    // The door is the gap left between the two walls, from -0.12 to 0.12. The bar drawn last
    // closes it from above, down to 0.1.
    r.FillRect({c.x - s * 0.32f, c.y - s * 0.06f, s * 0.2f, s * 0.5f}, color);
    r.FillRect({c.x + s * 0.12f, c.y - s * 0.06f, s * 0.2f, s * 0.5f}, color);
    r.FillRect({c.x - s * 0.32f, c.y - s * 0.06f, s * 0.64f, s * 0.16f}, color);
}

void Restart(Renderer2D& r, UiVector c, float s, Color color) {
    r.FillRing(c, s * 0.26f, s * 0.38f, color, 60.0f, 330.0f);
    // Angles run anticlockwise from the right while y grows downwards, hence the minus before the
    // sine. At 60 degrees the arrowhead lands at (0.16, -0.28) of the side, on the ring's middle
    // radius of 0.32, where the open quarter of the ring begins.
    const float angle = 60.0f * kPi / 180.0f;
    const UiVector end = c + UiVector{std::cos(angle), -std::sin(angle)} * (s * 0.32f);
    r.FillTriangle(end + UiVector{-0.2f, -0.16f} * s, end + UiVector{0.2f, 0.0f} * s,
                   end + UiVector{-0.06f, 0.2f} * s, color);
}

void FoldedMap(Renderer2D& r, UiVector c, float s, Color color) {
    const float w = s * 0.3f;
    for (int i = 0; i < 3; ++i) {
        const float x0 = c.x - s * 0.45f + w * static_cast<float>(i);
        // Makes the folds meet: even panels drop from -0.36 to -0.28 of the side along their top,
        // odd ones climb from -0.28 back to -0.36. A change to the lift has to keep the right edge
        // of one panel equal to the left edge of the next.
        const float lift = i % 2 == 0 ? 0.0f : s * 0.08f;
        const std::array<UiVector, 4> panel{UiVector{x0, c.y - s * 0.36f + lift},
                                            UiVector{x0 + w, c.y - s * 0.36f + s * 0.08f - lift},
                                            UiVector{x0 + w, c.y + s * 0.36f + s * 0.08f - lift},
                                            UiVector{x0, c.y + s * 0.36f + lift}};
        r.FillConvex(panel, i % 2 == 0 ? color : WithAlpha(Darken(color, 0.25f), color.a));
    }
    // The pin has its own red and white and takes just the alpha of `color`, so it fades together
    // with the map.
    r.FillCircle(c + UiVector{0.0f, -0.08f} * s, s * 0.12f, FromHex(0xFF4F6D, color.a));
    r.FillCircle(c + UiVector{0.0f, -0.08f} * s, s * 0.05f, WithAlpha(kWhite, color.a));
}

void Lock(Renderer2D& r, UiVector c, float s, Color color) {
    r.FillRing(c + UiVector{0.0f, -0.08f} * s, s * 0.17f, s * 0.27f, color, 0.0f, 180.0f);
    // Short posts carry the half ring down into the body: they are as thick as the ring, 0.1, and
    // reach -0.02, while the body starts at -0.04.
    r.FillRect({c.x - s * 0.27f, c.y - s * 0.1f, s * 0.1f, s * 0.08f}, color);
    r.FillRect({c.x + s * 0.17f, c.y - s * 0.1f, s * 0.1f, s * 0.08f}, color);
    r.FillRoundedRect({c.x - s * 0.36f, c.y - s * 0.04f, s * 0.72f, s * 0.52f}, s * 0.08f, color);
    r.FillCircle(c + UiVector{0.0f, 0.16f} * s, s * 0.07f, WithAlpha(kInk, 0.6f * color.a));
    r.FillRect({c.x - s * 0.025f, c.y + s * 0.16f, s * 0.05f, s * 0.16f},
               WithAlpha(kInk, 0.6f * color.a));
}

void Crown(Renderer2D& r, UiVector c, float s, Color color) {
    // White counts as no colour asked and gives gold; another colour is used as it comes, with the
    // band and the balls shaded from it.
    const Color gold = color == kWhite ? FromHex(0xFFD34D) : color;
    r.FillRoundedRect({c.x - s * 0.4f, c.y + s * 0.12f, s * 0.8f, s * 0.2f}, s * 0.04f,
                      Darken(gold, 0.2f));
    const std::array<UiVector, 7> top{
        c + UiVector{-0.4f, 0.14f} * s,   c + UiVector{-0.44f, -0.3f} * s,
        c + UiVector{-0.18f, -0.06f} * s, c + UiVector{0.0f, -0.4f} * s,
        c + UiVector{0.18f, -0.06f} * s,  c + UiVector{0.44f, -0.3f} * s,
        c + UiVector{0.4f, 0.14f} * s};
    r.FillStarShaped(c + UiVector{0.0f, 0.06f} * s, top, gold);
    for (const float x : {-0.44f, 0.0f, 0.44f}) {
        // The balls sit 0.02 above the crown's three points, the middle one being higher.
        // Comparing x with zero exactly is fine here, because the values come straight from the
        // list above.
        r.FillCircle(c + UiVector{x, x == 0.0f ? -0.42f : -0.32f} * s, s * 0.06f,
                     Lighten(gold, 0.4f));
    }
    r.FillCircle(c + UiVector{0.0f, 0.22f} * s, s * 0.05f, FromHex(0xFF4F6D));
}

void Damage(Renderer2D& r, UiVector c, float s, Color color) {
    // As with the crown, white stands for the glyph's own colour. The inner star stays yellow
    // whatever is passed in.
    const Color hot = color == kWhite ? FromHex(0xFF6A3D) : color;
    FillStar(r, c, s * 0.48f, s * 0.26f, 8, hot, 11.0f);
    FillStar(r, c, s * 0.3f, s * 0.16f, 8, FromHex(0xFFE066), 11.0f);
}

void Video(Renderer2D& r, UiVector c, float s, Color color) {
    r.FillRoundedRect({c.x - s * 0.44f, c.y - s * 0.26f, s * 0.62f, s * 0.52f}, s * 0.1f, color);
    // The lens starts at 0.2 and the body ends at 0.18, so a thin slit keeps them apart as two
    // shapes.
    const std::array<UiVector, 4> lens{
        c + UiVector{0.2f, -0.06f} * s, c + UiVector{0.46f, -0.24f} * s,
        c + UiVector{0.46f, 0.24f} * s, c + UiVector{0.2f, 0.06f} * s};
    r.FillConvex(lens, color);
    // The ink's alpha is scaled by the glyph's, so the play mark fades with the camera instead of
    // staying behind on a faint icon.
    r.FillTriangle(c + UiVector{-0.22f, -0.13f} * s, c + UiVector{0.02f, 0.0f} * s,
                   c + UiVector{-0.22f, 0.13f} * s, WithAlpha(kInk, 0.55f * color.a));
}

void CannonGlyph(Renderer2D& r, UiVector c, float s, Color color) {
    r.Save();
    r.Translate(c);
    r.Rotate(35.0f);
    r.FillRoundedRect({-s * 0.12f, -s * 0.5f, s * 0.24f, s * 0.62f}, s * 0.06f, color);
    r.FillRoundedRect({-s * 0.16f, -s * 0.54f, s * 0.32f, s * 0.12f}, s * 0.04f,
                      Lighten(color, 0.2f));
    // Ends the barrel's tilt before the wheel and the ground bar are drawn, as these are placed in
    // the upright frame.
    r.Restore();
    r.FillCircle(c + UiVector{0.06f, 0.18f} * s, s * 0.2f, Darken(color, 0.15f));
    r.FillCircle(c + UiVector{0.06f, 0.18f} * s, s * 0.07f, WithAlpha(kInk, 0.5f * color.a));
    r.FillRoundedRect({c.x - s * 0.4f, c.y + s * 0.34f, s * 0.8f, s * 0.1f}, s * 0.05f, color);
}

void Meteor(Renderer2D& r, UiVector c, float s, Color color) {
    const UiVector head = c + UiVector{0.16f, 0.16f} * s;
    for (int i = 0; i < 3; ++i) {
        // Shifts the trails' starts by -0.12, 0 and 0.12 of the side across the direction of
        // flight, while all three end at the head, so they close in on it. The middle one is
        // thicker, 0.11 against 0.08.
        const float off = (static_cast<float>(i) - 1.0f) * 0.12f * s;
        r.Line(head + UiVector{-0.5f * s + off, -0.5f * s - off}, head,
               s * (0.08f + 0.03f * static_cast<float>(i % 2)),
               WithAlpha(FromHex(0xFFB347), 0.8f * color.a));
    }
    r.Glow(head, s * 0.45f, FromHex(0xFF8A3D, 0.6f * color.a));
    Sphere(r, head, s * 0.2f, FromHex(0xFFB347));
}

void Bomb(Renderer2D& r, UiVector c, float s, Color color) {
    // Moved left and down from the centre to make room for the cap, fuse and spark, which are all
    // placed relative to the body.
    const UiVector body = c + UiVector{-0.05f, 0.1f} * s;
    Sphere(r, body, s * 0.32f, FromHex(0x3A3F55));
    r.FillRoundedRect({body.x + s * 0.12f, body.y - s * 0.38f, s * 0.16f, s * 0.12f}, s * 0.03f,
                      FromHex(0x5A6078));
    r.Line(body + UiVector{0.2f, -0.36f} * s, body + UiVector{0.34f, -0.5f} * s, s * 0.05f,
           FromHex(0xC9A46A));
    Sparkle(r, body + UiVector{0.36f, -0.53f} * s, s * 0.16f, FromHex(0xFFE066, color.a));
}

// Three steps of a winners' podium, the highest in the middle.
void Podium(Renderer2D& r, UiVector c, float s, Color color) {
    const float w = s * 0.26f;
    // The three steps stand on this common line and differ in height: 0.36, 0.6 and 0.24 of the
    // side from left to right. The star's centre at 0.74 with radius 0.12 leaves it 0.02 above the
    // middle step.
    const float base = c.y + s * 0.38f;
    r.FillRoundedRect({c.x - w * 1.5f, base - s * 0.36f, w, s * 0.36f}, s * 0.03f, color);
    r.FillRoundedRect({c.x - w * 0.5f, base - s * 0.6f, w, s * 0.6f}, s * 0.03f, color);
    r.FillRoundedRect({c.x + w * 0.5f, base - s * 0.24f, w, s * 0.24f}, s * 0.03f, color);
    FillStar(r, {c.x, base - s * 0.74f}, s * 0.12f, s * 0.05f, 5, color);
}

// A medal on its ribbon.
void Medal(Renderer2D& r, UiVector c, float s, Color color) {
    // The two ribbon tails cross, ending at 0.06 and -0.06 on the opposite sides. The disc is
    // drawn after them and covers the ends, since its top is at -0.14.
    r.FillTriangle(c + UiVector{-0.22f, -0.44f} * s, c + UiVector{-0.02f, -0.44f} * s,
                   c + UiVector{0.06f, 0.0f} * s, color);
    r.FillTriangle(c + UiVector{0.22f, -0.44f} * s, c + UiVector{0.02f, -0.44f} * s,
                   c + UiVector{-0.06f, 0.0f} * s, color);
    const UiVector disc = c + UiVector{0.0f, 0.14f} * s;
    r.FillCircle(disc, s * 0.28f, color);
    FillStar(r, disc, s * 0.17f, s * 0.07f, 5, WithAlpha(kInk, 0.45f * color.a));
}

// Takes no colour, because DrawGem picks its look by kind. The right gem is drawn second and lies
// over the left one.
void DoubleGems(Renderer2D& r, UiVector c, float s) {
    DrawGem(r, 4, c + UiVector{-0.16f, 0.04f} * s, s * 0.6f);
    DrawGem(r, 1, c + UiVector{0.18f, 0.1f} * s, s * 0.56f);
}

}  // namespace

// Compares the name with exact strings, and some pictures answer to two names, such as "play" and
// "resume". The coin and the gem glyphs do not use `color`. A new glyph needs a branch before the
// last else, and a button that is to show it must name it in kButtons.
bool DrawGlyph(Renderer2D& r, std::string_view name, UiVector c, float s, Color color) {
    if (name == "pause") {
        r.FillRoundedRect({c.x - s * 0.28f, c.y - s * 0.32f, s * 0.2f, s * 0.64f}, s * 0.05f,
                          color);
        r.FillRoundedRect({c.x + s * 0.08f, c.y - s * 0.32f, s * 0.2f, s * 0.64f}, s * 0.05f,
                          color);
    } else if (name == "play" || name == "resume") {
        // The triangle reaches further right than left because the eye centres it by its weight:
        // its centroid lies at -0.02, close to the middle, although its box is centred at 0.08.
        r.FillTriangle(c + UiVector{-0.22f, -0.36f} * s, c + UiVector{0.38f, 0.0f} * s,
                       c + UiVector{-0.22f, 0.36f} * s, color);
    } else if (name == "speed") {
        // The first tip ends at 0.02, just past the second triangle's back edge at 0, so the pair
        // reads as one sign.
        r.FillTriangle(c + UiVector{-0.42f, -0.3f} * s, c + UiVector{0.02f, 0.0f} * s,
                       c + UiVector{-0.42f, 0.3f} * s, color);
        r.FillTriangle(c + UiVector{0.0f, -0.3f} * s, c + UiVector{0.44f, 0.0f} * s,
                       c + UiVector{0.0f, 0.3f} * s, color);
    } else if (name == "home") {
        House(r, c, s, color);
    } else if (name == "restart") {
        Restart(r, c, s, color);
    } else if (name == "settings") {
        Gear(r, c, s, color);
    } else if (name == "sound.on" || name == "sound") {
        Speaker(r, c, s, color);
        // Zero degrees points right, so the range from -50 to 50 opens the waves away from the
        // cone.
        r.FillRing(c + UiVector{0.04f, 0.0f} * s, s * 0.16f, s * 0.22f, color, -50.0f, 50.0f);
        r.FillRing(c + UiVector{0.04f, 0.0f} * s, s * 0.32f, s * 0.38f, color, -50.0f, 50.0f);
    } else if (name == "sound.off") {
        Speaker(r, c, s, color);
        r.Line(c + UiVector{0.14f, -0.16f} * s, c + UiVector{0.44f, 0.16f} * s, s * 0.08f, color);
        r.Line(c + UiVector{0.14f, 0.16f} * s, c + UiVector{0.44f, -0.16f} * s, s * 0.08f, color);
    } else if (name == "skills" || name == "skill1") {
        // Both names draw the same bolt, but the first skill has its own yellow and keeps just the
        // alpha of the colour passed in.
        Bolt(r, c, s, name == "skill1" ? FromHex(0xFFE066, color.a) : color);
    } else if (name == "skill2") {
        Meteor(r, c, s, color);
    } else if (name == "skill3") {
        Bomb(r, c, s, color);
    } else if (name == "skill4") {
        DoubleGems(r, c, s);
    } else if (name == "map") {
        FoldedMap(r, c, s, color);
    } else if (name == "cannon" || name == "cannons") {
        CannonGlyph(r, c, s, color);
    } else if (name == "video") {
        Video(r, c, s, color);
    } else if (name == "lock") {
        Lock(r, c, s, color);
    } else if (name == "crown") {
        Crown(r, c, s, color);
    } else if (name == "damage") {
        Damage(r, c, s, color);
    } else if (name == "back") {
        Arrow(r, c + UiVector{0.36f, 0.0f} * s, c + UiVector{-0.4f, 0.0f} * s, s * 0.12f, color);
    } else if (name == "check") {
        // Both strokes use the same corner point, (-0.08, 0.26), so the tick stays joined if that
        // point is moved in both lines.
        r.Line(c + UiVector{-0.32f, 0.02f} * s, c + UiVector{-0.08f, 0.26f} * s, s * 0.13f, color);
        r.Line(c + UiVector{-0.08f, 0.26f} * s, c + UiVector{0.34f, -0.24f} * s, s * 0.13f, color);
    } else if (name == "close") {
        r.Line(c + UiVector{-0.28f, -0.28f} * s, c + UiVector{0.28f, 0.28f} * s, s * 0.13f, color);
        r.Line(c + UiVector{-0.28f, 0.28f} * s, c + UiVector{0.28f, -0.28f} * s, s * 0.13f, color);
    } else if (name == "gems") {
        DrawGem(r, 3, c + UiVector{-0.2f, 0.12f} * s, s * 0.5f);
        DrawGem(r, 1, c + UiVector{0.22f, 0.12f} * s, s * 0.5f);
        // Drawn last so that the upper gem overlaps the two below it.
        DrawGem(r, 4, c + UiVector{0.0f, -0.16f} * s, s * 0.55f);
    } else if (name == "coin") {
        DrawCoin(r, c, s);
    } else if (name == "podium") {
        Podium(r, c, s, color);
    } else if (name == "medal") {
        Medal(r, c, s, color);
    } else {
        // Reached without having drawn anything, so the caller can still paint a substitute in the
        // same place.
        return false;
    }
    return true;
}

namespace {

// A glyph with a soft dark drop under it, so that it reads on any colour.
void InkedGlyph(Renderer2D& r, std::string_view name, UiVector c, float s, Color color) {
    // The save and restore keep the 0.35 alpha to the drop; without them the glyph itself would
    // come out faint too. The drop is drawn first and shifted down by a twentieth of the size, 5
    // units for a glyph of 100.
    r.Save();
    r.MultiplyAlpha(0.35f);
    DrawGlyph(r, name, c + UiVector{0.0f, s * 0.05f}, s, WithAlpha(kInk, color.a));
    r.Restore();
    DrawGlyph(r, name, c, s, color);
}

void PaintIcon(Renderer2D& r, const Paint& paint) {
    // Cuts at the first dot only, so "icon.sound.on" gives "sound.on". A key without a dot stays
    // whole, since npos plus one wraps to 0.
    const std::string_view name = paint.key.substr(paint.key.find('.') + 1);
    // The shorter side sets the size, which keeps the glyph undistorted and inside a box that is
    // not square.
    const float s = std::min(paint.size.x, paint.size.y);
    if (!DrawGlyph(r, name, {0, 0}, s, paint.tint)) {
        platform::PaintMissing(r, paint);
    }
}

// ---- buttons ----

struct ButtonStyle {
    // The key without its "button." prefix and ".open" suffix. It is a view, so in a style made
    // for an unknown kind it points into the caller's key and must not outlive it.
    std::string_view kind;
    // Packed as 0xRRGGBB, the form FromHex takes.
    unsigned color;
    std::string_view glyph;  // drawn on the face; empty when the button has a caption instead
    // Rounds the corners by half the shorter side, and also rules out the raised icon position
    // that leaves room for a caption.
    bool round;
};

// A glyph entry must be a name DrawGlyph knows, and it may differ from the kind: "leaderboard"
// shows "podium". The array size has to follow the number of rows, since a size too large would
// add blank rows at the end that match an empty kind.
constexpr std::array<ButtonStyle, 23> kButtons{{
    {"pause", 0x3C4C86, "pause", true},
    {"speed", 0xFF9F1C, "speed", true},
    {"skills", 0x8E5CFF, "skills", true},
    {"map", 0x19B3A6, "map", true},
    {"skill1", 0x3A4786, "skill1", false},
    {"skill2", 0x3A4786, "skill2", false},
    {"skill3", 0x3A4786, "skill3", false},
    {"skill4", 0x3A4786, "skill4", false},
    {"play", 0x34C759, "", false},
    {"resume", 0x34C759, "", false},
    {"cannons", 0xFF8A3D, "cannon", false},
    {"gems", 0xA55CFF, "gems", false},
    {"settings", 0x22AFC6, "settings", false},
    {"revive", 0xFFAE22, "", false},
    {"restart", 0x3D8BFF, "", false},
    {"home", 0x56688F, "", false},
    {"back", 0x56688F, "", false},
    {"sound", 0x6A5CFF, "", false},
    {"close", 0x56688F, "close", true},
    {"ok", 0x3D8BFF, "", false},
    {"leaderboard", 0x2FB36B, "podium", false},
    {"achievements", 0xE0A526, "medal", false},
    {"reward", 0xFF5E8A, "", false},
}};

// Searches the table from the top and returns the first match, so a repeated kind further down
// would have no effect.
ButtonStyle StyleOf(std::string_view kind) {
    for (const ButtonStyle& style : kButtons) {
        if (kind == style.kind) {
            return style;
        }
    }
    // An unknown button gets a steady colour of its own and a caption.
    const Color hue = FromHsv(static_cast<float>(platform::HashOf(kind) % 360), 0.55f, 0.85f);
    // Rounds a share to a byte, for example 0.85 to 217. The value must lie in 0 to 1, or its bits
    // would spill into the neighbouring channel when packed below.
    const auto byte = [](float v) { return static_cast<unsigned>(std::lround(v * 255.0f)); };
    return {kind, (byte(hue.r) << 16) | (byte(hue.g) << 8) | byte(hue.b), "", false};
}

// The raised button: a dark base under a lit face; pressing sinks the face onto the base.
void RaisedButton(Renderer2D& r, const Paint& paint, Color color, bool round, float radiusShare) {
    const UiRect box = paint.bounds();
    const float h = box.height;
    // The height of the visible base: 7 for a button 100 high, never under 4 so that small buttons
    // still look raised, and never over 14, which is reached at 200.
    const float depth = std::clamp(h * 0.07f, 4.0f, 14.0f);
    const float radius = round ? std::min(box.width, box.height) * 0.5f : h * radiusShare;
    // A pressed face goes down by three quarters of the depth, so a thin strip of the base stays
    // visible: 1.75 units at a height of 100.
    const float sink = paint.pressed ? depth * 0.75f : 0.0f;
    DropShadow(r, Offset(box, {0.0f, depth * 0.5f}), radius, {0.0f, depth * 0.6f}, h * 0.14f,
               0.38f);
    r.FillRoundedRect(box, radius, Darken(color, 0.45f));
    // Shorter than the box by the depth, so the base drawn before it shows beneath. FaceOf
    // computes the same rectangle, and the two must be changed together.
    const UiRect face{box.x, box.y + sink, box.width, box.height - depth};
    TileStyle style;
    style.radius = radius;
    style.rim = std::clamp(h * 0.03f, 2.0f, 5.0f);
    style.gloss = 0.3f;
    style.glossShare = 0.42f;
    style.shade = 0.1f;
    Tile(r, face, Darken(color, 0.2f), Lighten(color, 0.2f), Darken(color, 0.06f), style);
}

// Repeats the face geometry of RaisedButton so that glyphs sit on the face and sink with it. For a
// height of 200 the face is 186 high, and pressing moves it down by 10.5.
UiRect FaceOf(const Paint& paint) {
    const UiRect box = paint.bounds();
    const float depth = std::clamp(box.height * 0.07f, 4.0f, 14.0f);
    const float sink = paint.pressed ? depth * 0.75f : 0.0f;
    return {box.x, box.y + sink, box.width, box.height - depth};
}

void PaintButton(Renderer2D& r, const Paint& paint) {
    // The prefix is skipped by its length without being compared, so the key must begin with
    // "button."; substr throws for a key shorter than that.
    std::string_view kind = paint.key.substr(std::string_view("button.").size());
    const bool open = kind.ends_with(".open");
    if (open) {
        // Removed before the lookup, so that "button.skills.open" finds the style of "skills".
        kind.remove_suffix(std::string_view(".open").size());
    }
    const ButtonStyle style = StyleOf(kind);
    // A white tint leaves the style's colour alone; another tint is mixed in by half, which shifts
    // the button's colour without hiding which button it is.
    Color color = Mix(FromHex(style.color), paint.tint, paint.tint == kWhite ? 0.0f : 0.5f);
    if (open) {
        // Painted before the body and wider than half the shorter side, so it shows as a halo
        // around the edge. The button's own colour is brightened after this.
        r.Glow({0, 0}, std::min(paint.size.x, paint.size.y) * 0.7f,
               WithAlpha(Lighten(color, 0.3f), 0.6f));
        color = Lighten(color, 0.15f);
    }
    // Matches "skill1" to "skill4" by their common start; "skills" shares it but is the round
    // button that has its own row in the table.
    const bool card = kind.starts_with("skill") && kind != "skills";
    RaisedButton(r, paint, color, style.round, card ? 0.14f : 0.3f);
    // Buttons without a glyph end here, so the ring for the open state is drawn just for those
    // that have one.
    if (style.glyph.empty()) {
        return;
    }
    const UiRect face = FaceOf(paint);
    const float side = std::min(face.width, face.height);
    // A large square button keeps its lower part for the caption under the icon.
    // A skill card keeps its lower half for the skill's name and price.
    const bool captioned = !style.round && !card && side >= 160.0f;
    // The default is a centred glyph of 0.56 of the side. On a face 200 by 200, a captioned button
    // gets one of 84 centred 72 below the top, and a skill card gets one of 72 centred 48 below
    // it.
    UiVector centre = face.center();
    float size = side * 0.56f;
    if (captioned) {
        centre = {face.center().x, face.y + face.height * 0.36f};
        size = side * 0.42f;
    } else if (card) {
        centre = {face.center().x, face.y + face.height * 0.24f};
        size = side * 0.36f;
    }
    InkedGlyph(r, style.glyph, centre, size, kWhite);
    if (open) {
        // Follows the face rather than the whole box, and is drawn last so that the glyph and the
        // body do not cover it.
        r.FillRing(face.center(), side * 0.5f - 3.0f, side * 0.5f, Color{1, 1, 1, 0.8f});
    }
}

// ---- panels ----

void PaintBackdrop(Renderer2D& r, const Paint& paint) {
    const UiRect box = paint.bounds();
    // Blends from 0.8 of the tint's alpha to the full alpha, so a tint of alpha 0.6 starts at
    // 0.48.
    r.FillRectGradient(box, WithAlpha(paint.tint, paint.tint.a * 0.8f), paint.tint);
}

void Card(Renderer2D& r, UiRect box, float radius) {
    DropShadow(r, box, radius, {0.0f, 18.0f}, 60.0f, 0.55f);
    r.FillRoundedRect(box, radius, FromHex(0x3A4A8C));
    // Leaves a rim of 4 units of the colour beneath. The radius shrinks by the same 4, which keeps
    // the rim equally wide around the corners.
    r.FillRoundedRectGradient(Inset(box, 4.0f), radius - 4.0f, FromHex(0x24316A),
                              FromHex(0x151C42));
    // The sheen has a fixed height of 90 and stays 20 from either side, so the card has to be
    // wider than 40.
    r.FillRoundedRectGradient({box.x + 20.0f, box.y + 6.0f, box.width - 40.0f, 90.0f}, 40.0f,
                              Color{1, 1, 1, 0.1f}, Color{1, 1, 1, 0.0f});
    // The bright line spans just the straight part of the top edge, as it would stick out past the
    // rounded corners.
    r.FillRect({box.x + radius, box.y + 4.0f, box.width - 2.0f * radius, 2.0f},
               Color{1, 1, 1, 0.3f});
}

// The dialog's card is light, for its dark texts.
void PaintLightCard(Renderer2D& r, const Paint& paint) {
    const UiRect box = paint.bounds();
    // A fifth of the height for low cards, so 30 at a height of 150, and 44 from a height of 220
    // upwards.
    const float radius = std::min(44.0f, paint.size.y * 0.2f);
    DropShadow(r, box, radius, {0.0f, 16.0f}, 50.0f, 0.5f);
    r.FillRoundedRect(box, radius, FromHex(0xAEB8DA));
    r.FillRoundedRectGradient(Inset(box, 4.0f), radius - 4.0f, FromHex(0xFBFCFF),
                              FromHex(0xE1E7F7));
    r.FillRect({box.x + radius, box.y + 5.0f, box.width - 2.0f * radius, 2.0f},
               Color{1, 1, 1, 0.9f});
}

void PaintCard(Renderer2D& r, const Paint& paint) {
    // The corner radius grows with the height and stops at 48, reached at 240.
    Card(r, paint.bounds(), std::min(48.0f, paint.size.y * 0.2f));
}

void PaintTray(Renderer2D& r, const Paint& paint) {
    const UiRect box = paint.bounds();
    const float radius = std::min(36.0f, box.height * 0.3f);
    DropShadow(r, box, radius, {0.0f, 10.0f}, 30.0f, 0.45f);
    // Slightly see-through, as is the body above it, so a little of what lies behind the tray
    // shows.
    r.FillRoundedRect(box, radius, WithAlpha(FromHex(0x5A6BC0), 0.9f));
    r.FillRoundedRectGradient(Inset(box, 3.0f), radius - 3.0f, WithAlpha(FromHex(0x1E2758), 0.95f),
                              WithAlpha(FromHex(0x111633), 0.95f));
}

void PaintDisplay(Renderer2D& r, const Paint& paint) {
    const float s = std::min(paint.size.x, paint.size.y);
    // The last stop repeats the middle one's colour at zero alpha, so the light fades out towards
    // the edge without a change of hue.
    const std::array<platform::GradientStop, 3> spot{
        platform::GradientStop{0.0f, WithAlpha(FromHex(0x6A7BFF), 0.55f)},
        platform::GradientStop{0.7f, WithAlpha(FromHex(0x3A3F9A), 0.3f)},
        platform::GradientStop{1.0f, WithAlpha(FromHex(0x3A3F9A), 0.0f)}};
    r.FillRadial({0, 0}, s * 0.5f, spot);
    r.FillEllipse({0.0f, s * 0.3f}, s * 0.34f, s * 0.07f, WithAlpha(FromHex(0x0A0E24), 0.6f));
    r.FillRing({0, 0}, s * 0.44f, s * 0.45f, Color{1, 1, 1, 0.25f});
}

// ---- widgets ----

void PaintSlider(Renderer2D& r, const Paint& paint) {
    const UiRect box = paint.bounds();
    const float track = std::min(box.height * 0.36f, 26.0f);
    // Pulled in by one track height at both ends to give the knob room. A box 400 wide and 100
    // high has a track of 26 and a rail of 348.
    const UiRect rail{box.x + track, -track * 0.5f, box.width - 2.0f * track, track};
    r.FillRoundedRect(Offset(rail, {0.0f, 2.0f}), track * 0.5f, Color{0, 0, 0, 0.35f});
    r.FillRoundedRect(rail, track * 0.5f, FromHex(0x0D1230));
    // The clamp holds the knob on the rail when the value lies outside 0 to 1.
    const float knobX = rail.x + rail.width * std::clamp(paint.value, 0.0f, 1.0f);
    // The filled part runs half a track past the knob's centre, where the knob, drawn later and
    // larger than that, hides its rounded end.
    r.FillRoundedRectGradient({rail.x, rail.y, knobX - rail.x + track * 0.5f, rail.height},
                              track * 0.5f, FromHex(0x6FE7FF), FromHex(0x2D9CDB));
    const float knob = std::min(box.height * 0.46f, 34.0f);
    r.FillCircle({knobX, 4.0f}, knob, Color{0, 0, 0.05f, 0.3f});
    r.FillCircleGradient({knobX, 0.0f}, knob, kWhite, FromHex(0xC9D3F0));
    r.FillRing({knobX, 0.0f}, knob * 0.3f, knob * 0.42f, WithAlpha(FromHex(0x2D9CDB), 0.8f));
}

void PaintToggle(Renderer2D& r, const Paint& paint) {
    const UiRect box = paint.bounds();
    // A position rather than a plain yes or no: a value in between blends grey with green and puts
    // the knob partway, so a caller can animate the switch.
    const float on = std::clamp(paint.value, 0.0f, 1.0f);
    const float radius = box.height * 0.5f;
    DropShadow(r, box, radius, {0.0f, 4.0f}, 12.0f, 0.35f);
    r.FillRoundedRectGradient(box, radius, Mix(FromHex(0x3A4266), FromHex(0x2BC46A), on),
                              Mix(FromHex(0x2A3050), FromHex(0x1F9E52), on));
    r.FillRoundedRectGradient(Inset(box, 3.0f), radius - 3.0f, Color{0, 0, 0, 0.18f},
                              Color{0, 0, 0, 0.0f});
    const float knob = radius - 7.0f;
    // The knob's centre stays one radius away from both ends. In a box 120 by 60 it travels from
    // 30 to 90 from the left, with a knob radius of 23.
    const float x = box.x + radius + (box.width - 2.0f * radius) * on;
    r.FillCircle({x, 3.0f}, knob, Color{0, 0, 0.05f, 0.3f});
    r.FillCircleGradient({x, 0.0f}, knob, kWhite, FromHex(0xD5DCEF));
}

void PaintMapStep(Renderer2D& r, const Paint& paint) {
    const UiRect box = paint.bounds();
    const float radius = box.height * 0.5f;
    // The step's state is read from the tint's alpha, so a caller that fades a step to 0.5 or less
    // also turns off its glow and dims its star.
    const bool lit = paint.tint.a > 0.5f;
    if (lit) {
        r.Glow({0, 0}, box.width * 0.6f, WithAlpha(paint.tint, 0.35f));
    }
    // The base keeps an alpha of at least 0.3, so a step with a very faint tint still shows its
    // outline.
    r.FillRoundedRect(box, radius,
                      WithAlpha(Darken(paint.tint, 0.4f), std::max(paint.tint.a, 0.3f)));
    r.FillRoundedRectGradient(Inset(box, 4.0f), radius - 4.0f, Lighten(paint.tint, 0.25f),
                              paint.tint);
    // Both map step keys share this painter, and the star is the one thing that sets this key
    // apart.
    if (paint.key == "mapStep.change") {
        FillStar(r, {0, 0}, box.height * 0.3f, box.height * 0.13f, 5,
                 lit ? kWhite : Color{1, 1, 1, 0.5f});
    }
}

// Draws the disc alone, with a white rim 0.06 of the side wide; the count itself is not painted
// here.
void PaintCountBadge(Renderer2D& r, const Paint& paint) {
    const float s = std::min(paint.size.x, paint.size.y);
    r.FillCircle({0.0f, s * 0.04f}, s * 0.48f, Color{0, 0, 0.05f, 0.3f});
    r.FillCircle({0, 0}, s * 0.48f, kWhite);
    r.FillCircleGradient({0, 0}, s * 0.42f, FromHex(0xFF5A6E), FromHex(0xD9263E));
}

void PaintSkill4Badge(Renderer2D& r, const Paint& paint) {
    const float s = std::min(paint.size.x, paint.size.y);
    r.Glow({0, 0}, s * 0.8f, WithAlpha(FromHex(0xB45CFF), 0.45f));
    r.FillCircle({0, 0}, s * 0.48f, FromHex(0xFFD34D));
    r.FillCircleGradient({0, 0}, s * 0.42f, FromHex(0x8E5CFF), FromHex(0x5A2FC0));
    // Drawn last, over the gold rim at the upper right of the badge.
    DrawGem(r, 4, {s * 0.34f, -s * 0.34f}, s * 0.34f);
}

void PaintFlash(Renderer2D& r, const Paint& paint) {
    const UiRect box = paint.bounds();
    // The wash and the glow both scale with the tint's alpha, so lowering that alpha fades the
    // whole flash. The tint's hue plays no part.
    r.FillRect(box, WithAlpha(kWhite, 0.7f * paint.tint.a));
    r.Glow({0, 0}, std::max(box.width, box.height) * 0.6f,
           WithAlpha(FromHex(0xFFF6D8), paint.tint.a));
}

void PaintSwipePanel(Renderer2D& r, const Paint& paint) {
    const UiRect box = paint.bounds();
    DropShadow(r, box, 40.0f, {0.0f, 12.0f}, 40.0f, 0.4f);
    r.FillRoundedRect(box, 40.0f, WithAlpha(FromHex(0x141A3C), 0.82f));
    r.FillRoundedRect(Inset(box, 3.0f), 37.0f, WithAlpha(FromHex(0x24306A), 0.6f));
    // Puts the arrows a little below the middle. They start at 0.12 of the width from the centre
    // and point outwards, which leaves the space between them free.
    const float y = box.height * 0.08f;
    Arrow(r, {-box.width * 0.12f, y}, {-box.width * 0.4f, y}, 10.0f, Color{1, 1, 1, 0.75f});
    Arrow(r, {box.width * 0.12f, y}, {box.width * 0.4f, y}, 10.0f, Color{1, 1, 1, 0.75f});
}

void PaintFinger(Renderer2D& r, const Paint& paint) {
    const float s = std::min(paint.size.x, paint.size.y);
    const Color skin = FromHex(0xFFD9B8);
    const Color edge = FromHex(0xC98F6A);
    // PaintTapRing works out the same point; move both together, or the ring will no longer
    // surround the fingertip.
    const UiVector tip{0.0f, -paint.size.y * 0.36f};
    // Draws the whole hand enlarged by `grow`. A first pass 3 units larger in the edge colour and
    // a second at true size leave an outline around the joined shape, with no lines where finger,
    // palm and thumb overlap. The order of the two calls matters, as the larger one would cover
    // the smaller.
    auto hand = [&](Color color, float grow) {
        r.FillRoundedRect({-s * 0.13f - grow, tip.y - grow, s * 0.26f + 2 * grow, s * 0.72f},
                          s * 0.13f + grow, color);
        r.FillRoundedRect(
            {-s * 0.3f - grow, tip.y + s * 0.42f - grow, s * 0.62f + 2 * grow, s * 0.6f + 2 * grow},
            s * 0.18f + grow, color);
        r.FillEllipse({-s * 0.34f, tip.y + s * 0.6f}, s * 0.1f + grow, s * 0.2f + grow, color);
    };
    hand(edge, 3.0f);
    hand(skin, 0.0f);
    r.FillRoundedRect({-s * 0.08f, tip.y + s * 0.04f, s * 0.16f, s * 0.12f}, s * 0.05f,
                      Color{1, 1, 1, 0.6f});
}

// The ring where the fingertip touches the glass, breathing.
void PaintTapRing(Renderer2D& r, const Paint& paint) {
    const float s = std::min(paint.size.x, paint.size.y);
    const UiVector tip{0.0f, -paint.size.y * 0.36f};
    // The strength follows the time in the Paint, so this has to be repainted as time passes,
    // unlike the hand it belongs to.
    r.FillRing(tip, s * 0.2f, s * 0.26f, WithAlpha(kWhite, 0.35f + 0.3f * Pulse(paint.time, 0.8f)));
}

void PaintPriceMark(Renderer2D& r, const Paint& paint) {
    const float s = std::min(paint.size.x, paint.size.y);
    // Any key other than this one gets the red disc with the cross.
    const bool covered = paint.key == "price.covered";
    r.FillCircle({0, 0}, s * 0.46f, covered ? FromHex(0x2BC46A) : FromHex(0xE5484D));
    DrawGlyph(r, covered ? "check" : "close", {0, 0}, s * 0.7f, kWhite);
}

}  // namespace

// Connects the keys with their painters. A family takes the keys that begin with its prefix, which
// is why PaintIcon and PaintButton deal with unknown names, while Register binds one exact key. As
// still pictures are kept, a painter in the first place of a Look must not rely on the time.
void RegisterIconLooks(platform::PainterRegistry& painters) {
    using platform::Look;
    // Everything on the interface is a still picture, kept once painted; only the hand's tap
    // ring pulses.
    painters.RegisterFamily("icon.", Look{PaintIcon, {}, 0.1f});
    painters.RegisterFamily("button.", Look{PaintButton, {}, 0.25f});
    painters.Register("panel.backdrop", Look{PaintBackdrop, {}, 0.0f});
    painters.Register("panel.card", Look{PaintCard, {}, 0.15f});
    // The plain "panel" key looks the same as "panel.card".
    painters.Register("panel", Look{PaintCard, {}, 0.15f});
    painters.Register("panel.skills", Look{PaintTray, {}, 0.2f});
    painters.Register("panel.map", Look{PaintTray, {}, 0.2f});
    painters.Register("panel.display", Look{PaintDisplay, {}, 0.0f});
    painters.Register("dialog.backdrop", Look{PaintBackdrop, {}, 0.0f});
    painters.Register("dialog.panel", Look{PaintLightCard, {}, 0.15f});
    // Always blue and without a glyph: it takes its shape and pressed state from the Paint but
    // ignores the tint.
    painters.Register("dialog.button", Look{[](Renderer2D& r, const Paint& paint) {
                                                RaisedButton(r, paint, FromHex(0x3D8BFF), false,
                                                             0.3f);
                                            },
                                            {},
                                            0.25f});
    painters.Register("slider.track", Look{PaintSlider, {}, 0.2f});
    painters.Register("toggle.switch", Look{PaintToggle, {}, 0.15f});
    painters.Register("mapStep", Look{PaintMapStep, {}, 0.3f});
    painters.Register("mapStep.change", Look{PaintMapStep, {}, 0.3f});
    painters.Register("badge.count", Look{PaintCountBadge, {}, 0.1f});
    painters.Register("badge.skill4", Look{PaintSkill4Badge, {}, 0.35f});
    painters.Register("flash", Look{PaintFlash, {}, 0.0f});
    painters.Register("tutorial.swipe", Look{PaintSwipePanel, {}, 0.2f});
    // The one Look here with a second painter: the hand stays a kept picture, and the ring is
    // separate so that it can pulse without the hand being painted again.
    painters.Register("tutorial.finger", Look{PaintFinger, PaintTapRing, 0.1f});
    // Both price keys use one painter, which tells them apart by comparing the full key, so
    // renaming "price.covered" means changing PaintPriceMark as well.
    painters.Register("price.covered", Look{PaintPriceMark, {}, 0.05f});
    painters.Register("price.missing", Look{PaintPriceMark, {}, 0.05f});
}

}  // namespace skyvolley::looks
