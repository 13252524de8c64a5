#pragma once

#include "platform/render/Renderer2D.h"
#include "platform/render/TextPainter.h"

namespace platform {
class ServiceScreen;
}

// The screens the outside services put over the game: the ad overlay marked "Advertisement",
// the game service's leaderboard table and achievement badges, and the rating card.
namespace skyvolley::looks {

// Draws `screen` over the whole reference screen (whatever was drawn before it is dimmed).
void DrawServiceScreen(platform::Renderer2D& r, platform::TextPainter& text,
                       const platform::ServiceScreen& screen);

}  // namespace skyvolley::looks
