#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Vector3.h"
#include "platform/ui/RichText.h"

namespace platform {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// A text on the interface. Screen labels are laid out in their object's RectTransform and
// wrap inside it; world-space labels (a block's HP) have no rect: they are drawn centred on
// their object's field position and follow it, with fontSize in field units.
//
// The component's enabled switch says whether the text is drawn; it is independent of the
// object's active state (a disabled score label keeps its object, and its children, alive).
class Label : public Component {
  public:
    std::string text;
    Color color = Color::White();
    float fontSize = 40.0f;  // reference pixels; field units when worldSpace
    bool bold = false;
    HorizontalAlign horizontalAlign = HorizontalAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    bool richText = false;  // parse <b>, <color=#RRGGBB>, <size=N> in text
    bool worldSpace = false;
    bool raycastTarget = false;  // texts do not take pointers unless asked to
    // Screen labels: a rounded plate drawn behind the text, fitted to its lines, for text that
    // must read over a busy or changing picture; alpha 0 for none.
    Color plate = Color::Clear();

    void SetText(std::string value) { text = std::move(value); }

    // The styled runs to draw: the parsed markup when richText, else one run of the text.
    std::vector<TextRun> Runs() const;
    // The text as a player reads it (markup removed when richText).
    std::string PlainText() const;
    TextStyle baseStyle() const { return {bold, color, fontSize}; }

    // Where a world-space label is drawn: its object's position on the field.
    Vector3 WorldPosition() const;
};

}  // namespace platform
