#pragma once

#include <string>

#include "platform/Color.h"

namespace platform {
class PainterRegistry;
}

namespace skyvolley::looks {

// The nine bands of block colouring, from one hit left (0) to the most hits left (8). They run
// from a light yellow to a deep purple, darker at every step, so that they stay apart by
// lightness alone for a player who cannot tell the hues apart.
inline constexpr int kBandCount = 9;

// The material key of a band, "block.band0" to "block.band8".
std::string BandMaterial(int band);
// The face of a band's block; bands outside 0..8 take the nearest one.
platform::Color BandFace(int band);
// The face at a height of the block, t from 0 (top edge) to 1 (bottom edge): the face is
// shaded lighter towards the top.
platform::Color BandFaceAt(int band, float t);
// The HP number's colour on a band: dark on the light bands, white on the dark ones, chosen
// for a contrast of at least 4.5:1 against the face where the number sits.
platform::Color BandLabelColor(int band);
// Where the HP number sits on the face, as the t range of BandFaceAt.
inline constexpr float kLabelTopT = 0.3f;
inline constexpr float kLabelBottomT = 0.7f;

// WCAG 2 relative luminance and contrast ratio of two colours (alpha ignored).
float RelativeLuminance(platform::Color color);
float ContrastRatio(platform::Color a, platform::Color b);

// Registers every look of the game: the play field (blocks, balls, cannons, chests, pickups,
// gems, coins, walls, the laser), the particle effects, the map backgrounds and the sky, and
// the interface (panels, buttons, toggles, sliders, icons).
void RegisterLooks(platform::PainterRegistry& painters);

}  // namespace skyvolley::looks
