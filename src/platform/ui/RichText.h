#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Color.h"

namespace platform {

struct TextStyle {
    bool bold = false;
    Color color = Color::White();
    float fontSize = 40.0f;

    bool operator==(const TextStyle&) const = default;
};

// A stretch of text drawn in one style.
struct TextRun {
    std::string text;
    TextStyle style;

    bool operator==(const TextRun&) const = default;
};

// Splits marked-up label text into styled runs, starting from the label's own style. Tags,
// lower case, may nest:
//   <b>...</b>                          bold
//   <color=#RRGGBB>...</color>           colour (the base alpha), or #RRGGBBAA with its own
//   <size=N>...</size>                   font size N in reference pixels (N > 0)
// Anything else that looks like a tag, a malformed value, or a closing tag with nothing open
// is ordinary text, so a typo in the markup shows on screen instead of silently eating text.
// A tag left open runs to the end. Neighbouring runs of one style are merged; empty runs
// are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base);

// The text without its markup, as a player reads it.
std::string StripRichText(std::string_view text);

}  // namespace platform
