/*
 * Builds placed interface elements for the tests in one call: Box creates an object with a rect
 * inside its parent, and CountingButton puts an image, a button and a press counter on top of such
 * a box.
 */
#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace uitest {

// An element whose rect is given by its top-left corner inside the parent's rect.
inline platform::GameObject& Box(platform::Scene& scene, std::string name,
                                 platform::GameObject* parent, platform::UiRect rect) {
    platform::GameObject& object = scene.CreateObject(std::move(name), parent);
    object.AddComponent<platform::RectTransform>().Place({0.0f, 0.0f}, {rect.x, rect.y},
                                                         {rect.width, rect.height}, {0.0f, 0.0f});
    return object;
}

// A button with a background image that counts its presses.
struct CountingButton {
    platform::GameObject* object = nullptr;
    platform::Button* button = nullptr;
    int presses = 0;

    CountingButton(platform::Scene& scene, std::string name, platform::GameObject* parent,
                   platform::UiRect rect) {
        object = &Box(scene, name, parent, rect);
        object->AddComponent<platform::Image>().sprite = "button";
        button = &object->AddComponent<platform::Button>();
        // Object name and handler name are the same, so a lookup by either finds this button.
        button->handlerName = name;
        // The listener keeps the address of this struct, so the struct must stay in place for as
        // long as the button can be pressed.
        button->AddListener([this] { ++presses; });
    }
    // A copy would have its own counter while the listener went on counting in the original.
    // Deleting the copy also rules out moves.
    CountingButton(const CountingButton&) = delete;
    CountingButton& operator=(const CountingButton&) = delete;
};

}  // namespace uitest
