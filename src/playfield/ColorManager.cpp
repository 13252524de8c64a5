#include "playfield/ColorManager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Label.h"
#include "progression/CannonController.h"

namespace skyvolley {

namespace {

// Upper HP limits of bands 0 to 7, in hits of the active cannon; anything above is band 8.
constexpr std::array<std::int64_t, 8> kBandHits{1, 3, 5, 8, 13, 18, 25, 38};

}  // namespace

int ColorManager::BandFor(int hp, int cannonDamage) {
    // 64-bit products: 38 hits of a strong cannon do not fit in 32 bits.
    const std::int64_t points = hp;
    for (std::size_t band = 0; band < kBandHits.size(); ++band) {
        if (points <= kBandHits[band] * cannonDamage) {
            return static_cast<int>(band);
        }
    }
    return static_cast<int>(kBandHits.size());
}

void ColorManager::Coloring(platform::MeshRenderer* renderer, platform::Label* hpText, int hp) {
    const int damage = scene()
                           .RequireObjectOfType<CannonController>("ColorManager")
                           .GetActiveCannon()
                           .CannonDamage;
    const int band = BandFor(hp, damage);
    ReportShortListsOnce();
    if (renderer != nullptr && !materials.empty()) {
        renderer->material = materials[ClampedIndex(band, materials.size())];
    }
    if (hpText != nullptr && !textColors.empty()) {
        hpText->color = textColors[ClampedIndex(band, textColors.size())];
    }
}

std::size_t ColorManager::ClampedIndex(int band, std::size_t listSize) {
    return std::min(static_cast<std::size_t>(band), listSize - 1);
}

void ColorManager::ReportShortListsOnce() {
    constexpr std::size_t kBands = kBandHits.size() + 1;
    if (reportedShortList_ || (materials.size() >= kBands && textColors.size() >= kBands)) {
        return;
    }
    // A scene mistake: blocks in the missing bands get the look of the last band there is.
    reportedShortList_ = true;
    platform::Log::Line("ColorManager: " + std::to_string(materials.size()) + " materials and " +
                        std::to_string(textColors.size()) + " text colours set, " +
                        std::to_string(kBands) + " of each are needed");
}

}  // namespace skyvolley
