#pragma once

#include "platform/Color.h"
#include "platform/render/Renderer2D.h"
#include "platform/ui/UiGeometry.h"

namespace platform {
class PainterRegistry;
}

// The play field's looks: numbered blocks in their bands, balls, the cannons, coin chests,
// extra-ball pickups, gems, coins, the walls and the laser along the losing line.
namespace skyvolley::looks {

void RegisterFieldLooks(platform::PainterRegistry& painters);

// Shared with the interface's icons: a gem of kind 1 to 4 and a coin, fitted in a square of
// `size` centred on `center`.
void DrawGem(platform::Renderer2D& r, int kind, platform::UiVector center, float size);
void DrawCoin(platform::Renderer2D& r, platform::UiVector center, float size,
              float turn = 1.0f);  // turn: the coin's width share as it spins (1 = face on)
// A cannon of the catalogue seen from above, its barrel pointing up (local -y).
void DrawCannon(platform::Renderer2D& r, int cannonId, float size, float recoil);
// The accent colour of a cannon of the catalogue (its ball's and its muzzle flame's).
platform::Color CannonAccent(int cannonId);
// The number a key of a family carries after its prefix ("muzzle.5" after "muzzle."), or
// fallback when there is none.
int NumberAfter(std::string_view key, std::string_view prefix, int fallback);
// The colour of a ball's key ("ball.sky"), shared by the cannon that fires it.
platform::Color BallColor(std::string_view key);

}  // namespace skyvolley::looks
