#pragma once

#include <optional>
#include <string>

namespace platform {

class GameObject;

// What a player (or a script) can tell about one interface element at a glance: the headless
// runner's state dump lists one of these per element.
struct WidgetState {
    std::string path;         // object names from the root: "HUD/PausePanel/ResumeButton"
    std::string name;         // the object's own name
    std::string kind;         // "Button", "Toggle", "Slider", "Dialog", "Label", "Image", "Panel"
    std::string handlerName;  // the operation a button, toggle or slider is bound to
    std::string handlerArgument;  // what that operation is called with, if anything
    bool visible = false;         // shown, drawn and not faded out completely
    bool interactable = false;
    std::string text;            // a label's text as read, a widget's caption, a dialog's title
    std::optional<float> value;  // a slider's value, a toggle's 1 or 0, a filled image's fill

    bool operator==(const WidgetState&) const = default;
};

WidgetState DescribeWidget(const GameObject& object);

}  // namespace platform
