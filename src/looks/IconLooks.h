#pragma once

#include <string_view>

#include "platform/Color.h"
#include "platform/render/Renderer2D.h"
#include "platform/ui/UiGeometry.h"

namespace platform {
class PainterRegistry;
}

// The interface's looks: panels and cards, the raised buttons with their pressed and greyed
// looks, toggles, sliders, badges, the map bar's steps, the flash, the tutorial's hand, the
// dialog, and the icons ("icon.pause", "icon.settings", ...).
namespace skyvolley::looks {

void RegisterIconLooks(platform::PainterRegistry& painters);

// Draws a named glyph ("pause", "play", "home", "restart", "settings", "sound.on",
// "sound.off", "skills", "map", "cannon", "video", "lock", "crown", "damage", "speed", "back",
// "check", "close", "gems", "coin", "podium", "medal", "skill1" .. "skill4") in a square of `size`
// around `center`; false when there is no glyph of that name.
bool DrawGlyph(platform::Renderer2D& r, std::string_view name, platform::UiVector center,
               float size, platform::Color color);

}  // namespace skyvolley::looks
