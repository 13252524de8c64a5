/*
 * Folds the groups from an object up to its root into one opacity or one yes/no, walking the
 * parents anew on each call, so a changed group or parent counts from the next call.
 */
#include "platform/ui/FaderGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace platform {

namespace {

// Several groups on one object are each visited; with none enabled, callers keep their starting
// value, 1 or true.
template <class Visit>
void ForEachEnabledGroup(const GameObject& object, Visit visit) {
    for (const GameObject* node = &object; node != nullptr; node = node->parent()) {
        for (const auto& component : node->components()) {
            if (const auto* group = ComponentAs<const FaderGroup>(component.get());
                group != nullptr && group->enabled()) {
                visit(*group);
            }
        }
    }
}

}  // namespace

void FaderGroup::SetAlpha(float value) {
    // NaN compares false with both limits, so std::clamp would let it through.
    if (std::isnan(value)) {
        return;
    }
    alpha = std::clamp(value, 0.0f, 1.0f);
}

float FaderGroup::clampedAlpha() const {
    // A field written directly may hold anything; a broken value hides rather than glows.
    return std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
}

float FaderGroup::AlphaOf(const GameObject& object) {
    float product = 1.0f;
    // Alphas of 0.5 here and 0.5 on the parent give 0.25.
    ForEachEnabledGroup(object, [&](const FaderGroup& group) { product *= group.clampedAlpha(); });
    return product;
}

bool FaderGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachEnabledGroup(object,
                        [&](const FaderGroup& group) { allowed = allowed && group.interactable; });
    return allowed;
}

bool FaderGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachEnabledGroup(
        object, [&](const FaderGroup& group) { allowed = allowed && group.blocksRaycasts; });
    return allowed;
}

}  // namespace platform
