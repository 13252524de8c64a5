#include "looks/Looks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "looks/EffectLooks.h"
#include "looks/FieldLooks.h"
#include "looks/IconLooks.h"
#include "looks/MapLooks.h"
#include "platform/render/Renderer2D.h"

namespace skyvolley::looks {

namespace {

using platform::Color;
using platform::FromHex;

// Picked along a path of falling lightness (OKLCH L from 0.94 to 0.33) and turning hue
// (yellow, orange, red, magenta, purple); each step is about 1.3:1 darker than the last.
constexpr std::array<unsigned, kBandCount> kBandFaces{
    0xFFED77, 0xFFC039, 0xFF9828, 0xF86F3C, 0xE94E5A, 0xC02B6C, 0x9A1B71, 0x6D177E, 0x450F79};
// The first band whose face is dark enough for white numbers.
constexpr int kFirstWhiteLabelBand = 5;
constexpr unsigned kDarkLabel = 0x140F1C;

// How much lighter the top edge and darker the bottom edge of a face is than its middle.
constexpr float kFaceTopLight = 0.10f;
constexpr float kFaceBottomDark = 0.10f;

int ClampBand(int band) {
    return std::clamp(band, 0, kBandCount - 1);
}

float Linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

std::string BandMaterial(int band) {
    return "block.band" + std::to_string(ClampBand(band));
}

Color BandFace(int band) {
    return FromHex(kBandFaces[static_cast<std::size_t>(ClampBand(band))]);
}

Color BandFaceAt(int band, float t) {
    const Color face = BandFace(band);
    t = std::clamp(t, 0.0f, 1.0f);
    if (t < 0.5f) {
        return platform::Lighten(face, kFaceTopLight * (1.0f - 2.0f * t));
    }
    return platform::Darken(face, kFaceBottomDark * (2.0f * t - 1.0f));
}

Color BandLabelColor(int band) {
    return ClampBand(band) >= kFirstWhiteLabelBand ? Color::White() : FromHex(kDarkLabel);
}

float RelativeLuminance(Color color) {
    return 0.2126f * Linear(color.r) + 0.7152f * Linear(color.g) + 0.0722f * Linear(color.b);
}

float ContrastRatio(Color a, Color b) {
    const float la = RelativeLuminance(a);
    const float lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

void RegisterLooks(platform::PainterRegistry& painters) {
    RegisterFieldLooks(painters);
    RegisterEffectLooks(painters);
    RegisterMapLooks(painters);
    RegisterIconLooks(painters);
}

}  // namespace skyvolley::looks
