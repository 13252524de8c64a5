#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Color.h"
#include "platform/Vector3.h"
#include "platform/render/Renderer2D.h"
#include "platform/ui/UiGeometry.h"

namespace platform {

class PictureCache;
class TextPainter;

// What a painter is asked to draw. The renderer's current space is set up so that the picture
// is centred on the origin with the given size (reference pixels, y down), already turned and
// moved to its place; the painter only draws its shapes.
struct Paint {
    std::string_view key;    // the sprite, material or effect key, "block.band3"
    std::string_view shape;  // a mesh's shape ("box", "sphere"), empty for pictures
    UiVector size;           // width and height of the picture
    Color tint = Color::White();
    double time = 0.0;      // game time, for idle motion
    double age = -1.0;      // seconds since its effect or clip started; negative when idle
    float progress = 0.0f;  // age over the effect's duration, 0 to 1
    Vector3 spin;           // the object's world rotation (degrees), for looks that turn
    // How fast it moves on screen (reference pixels per second, before the look's own turn),
    // for motion trails.
    UiVector velocity;
    float value = 1.0f;          // a toggle's 1/0, a slider's 0..1, a filled image's share
    float pixelsPerUnit = 1.0f;  // an image's pixels-per-unit multiplier: detail density
    bool pressed = false;
    bool dimmed = false;     // cannot be pressed right now
    bool world = false;      // drawn in the play field (looks may move more there than on menus)
    float flash = 0.0f;      // a clip's white flash, 0 to 1 (a block's hit), for live parts
    std::uint32_t seed = 0;  // stable per object, for looks with a random pattern
    TextPainter* text = nullptr;  // for painters that letter their picture
    // For a live part made of kept pictures of its own (a flash, a pulse): set while the live
    // part is drawn through a picture cache.
    PictureCache* pictures = nullptr;

    UiRect bounds() const { return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}; }
};

using Painter = std::function<void(Renderer2D&, const Paint&)>;

// How a key is drawn: a still picture, which may depend only on the paint's key, shape, size,
// tint, value, pressed, dimmed, world and pixelsPerUnit (not on time, age, spin, velocity,
// flash or seed, except for an animated look, below),
// so that it can be painted once and kept; and a live part drawn over it every frame (idle
// motion). Either may be empty.
struct Look {
    Painter still;
    Painter live;
    // How far the still picture reaches beyond its bounds (shadows, glows), as a share of its
    // smaller side.
    float bleed = 0.0f;
    // The still picture keeps to the screen whatever the object's turn about z (a round body
    // lit from above): it is then copied as it is, far cheaper than turned.
    bool upright = false;
    // An effect whose whole look is a short animation (a hit's spark): painted once per step
    // of `frameSeconds` of its age and per one of `variants` patterns (its seed folded onto
    // them), then only copied. The still painter then sees the age and the seed so rounded
    // and may depend on them; nothing is drawn once the age passes `lastingSeconds`.
    // For a still part that moves only now and then (a cannon's recoil): true while it is at
    // rest, when it is kept as a picture; otherwise it is painted afresh. Empty: always at rest.
    std::function<bool(const Paint&)> atRest{};
    float frameSeconds = 0.0f;
    float lastingSeconds = 0.0f;
    std::uint32_t variants = 1;
};

// Where the platform finds how to draw a key. The game registers its looks here; the
// platform never needs to know them. A family ("ball.") serves every key that starts with
// it; an exact key wins over a family, and a longer family over a shorter one.
class PainterRegistry {
  public:
    void Register(std::string key, Painter live);
    void Register(std::string key, Look look);
    void RegisterFamily(std::string prefix, Painter live);
    void RegisterFamily(std::string prefix, Look look);

    // nullptr when nothing serves the key.
    const Look* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }

  private:
    // Looks a key up without building a string of it: lookups run many times a frame.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    std::unordered_map<std::string, Look, KeyHash, std::equal_to<>> exact_;
    std::vector<std::pair<std::string, Look>> families_;  // longest prefix first
};

}  // namespace platform
