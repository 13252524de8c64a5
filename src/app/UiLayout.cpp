/*
 * Converts between screen pixels and field units, looks up interface elements by name, and hands
 * the building of the layout to UiBuilder. Failed lookups throw, so callers never get a null
 * element.
 */
#include "app/UiLayout.h"

#include <stdexcept>
#include <string>

#include "app/layout/UiBuilder.h"

namespace skyvolley {

// Screen y grows downwards and field y upwards, hence the minus. At 50 pixels per unit, a point
// 100 pixels above the screen's middle lies 2 units above viewCenter.
platform::Vector3 ScreenToField(const GameContent::Field& field, platform::UiVector screen) {
    return {
        field.viewCenter.x + (screen.x - platform::kReferenceWidth * 0.5f) / field.pixelsPerUnit,
        field.viewCenter.y - (screen.y - platform::kReferenceHeight * 0.5f) / field.pixelsPerUnit,
        0.0f};
}

// Exact inverse of ScreenToField for points at z = 0; z is ignored.
platform::UiVector FieldToScreen(const GameContent::Field& field, platform::Vector3 world) {
    return {
        platform::kReferenceWidth * 0.5f + (world.x - field.viewCenter.x) * field.pixelsPerUnit,
        platform::kReferenceHeight * 0.5f - (world.y - field.viewCenter.y) * field.pixelsPerUnit};
}

platform::GameObject& UiLayout::Element(std::string_view name) const {
    const auto found = elements_.find(std::string(name));
    if (found == elements_.end() || found->second == nullptr) {
        throw std::out_of_range("UiLayout: no element \"" + std::string(name) + "\"");
    }
    return *found->second;
}

void UiLayout::ThrowMissingComponent(std::string_view name) {
    throw std::out_of_range("UiLayout: element \"" + std::string(name) +
                            "\" lacks the component asked for");
}

UiLayout UiLayout::Build(platform::Scene& scene, const GameContent& content,
                         const UiBindings& bindings) {
    return UiBuilder(scene, content, bindings).Build();
}

}  // namespace skyvolley
