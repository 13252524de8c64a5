/*
 * Reports wiring gaps by walking object trees depth first and asking each component that is also a
 * References for its required slots still empty. Both UnsetReferences overloads share that walk,
 * one from a scene's roots and one from a given object. Slots use the same short type names when
 * they throw on being followed unset.
 */
#include "platform/References.h"

#include <stdexcept>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace platform {

namespace {

// "game::Spawner" reads as "Spawner" in a list of references.
std::string ShortTypeName(const Component& component) {
    std::string name = component.TypeName();
    const std::size_t lastColon = name.rfind("::");
    // For "game::Spawner" the last "::" is at 4, so the name starts at 6.
    return lastColon == std::string::npos ? name : name.substr(lastColon + 2);
}

void CollectUnset(const GameObject& object, std::vector<std::string>& unset) {
    for (const auto& component : object.components()) {
        // A component takes part only if its class also derives from References; others are
        // skipped.
        if (const auto* references = dynamic_cast<const References*>(component.get())) {
            for (const std::string_view name : references->Unset()) {
                unset.push_back(ShortTypeName(*component) + "." + std::string(name));
            }
        }
    }
    for (const GameObject* child : object.children()) {
        CollectUnset(*child, unset);
    }
}

}  // namespace

std::string ReferenceSlot::QualifiedName() const {
    // A cast sideways from References to Component, possible because both are polymorphic; an
    // owner that is no component is called "References".
    const auto* component = dynamic_cast<const Component*>(&owner_);
    const std::string owner = component != nullptr ? ShortTypeName(*component) : "References";
    return owner + "." + std::string(name_);
}

void ReferenceSlot::UsedUnset() const {
    throw std::logic_error(QualifiedName() + " is used but was never set");
}

std::vector<std::string_view> References::Unset() const {
    std::vector<std::string_view> names;
    for (const ReferenceSlot* slot : slots_) {
        if (!slot->optional() && !slot->isSet()) {
            names.push_back(slot->name());
        }
    }
    return names;
}

std::vector<std::string> UnsetReferences(const Scene& scene) {
    std::vector<std::string> unset;
    for (const GameObject* root : scene.RootObjects()) {
        CollectUnset(*root, unset);
    }
    return unset;
}

std::string ListOfNames(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        // The separator precedes every name but the first, so an empty input gives an empty
        // string.
        list += (list.empty() ? "" : ", ") + name;
    }
    return list;
}

std::vector<std::string> UnsetReferences(const GameObject& tree) {
    std::vector<std::string> unset;
    CollectUnset(tree, unset);
    return unset;
}

}  // namespace platform
