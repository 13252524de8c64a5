/*
 * Looks up the touches of a scene in a process-wide list of scene and input addresses, which
 * Attach extends, Detach shrinks and Of searches.
 */
#include "platform/Input.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {
namespace {

std::vector<std::pair<const Scene*, const Input*>>& Registry() {
    static std::vector<std::pair<const Scene*, const Input*>> inputs;
    return inputs;
}

}  // namespace

const Touch& Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        throw std::out_of_range("Input::GetTouch: index " + std::to_string(index) + " out of " +
                                std::to_string(touchCount()) + " touches");
    }
    return touches_[static_cast<std::size_t>(index)];
}

const Input& Input::Of(const Scene& scene) {
    for (const auto& [owner, input] : Registry()) {
        if (owner == &scene) {
            return *input;
        }
    }
    // Shared by all scenes without an entry. Its list stays empty, so GetTouch throws for every
    // index.
    static const Input kNoTouches;
    return kNoTouches;
}

void Input::Attach(const Scene& scene, const Input& input) {
    for (const auto& entry : Registry()) {
        if (entry.first == &scene) {
            throw std::logic_error("TouchFeed: the scene already has a touch feed");
        }
    }
    // Only the addresses are kept, so the scene and the input must stay in place until Detach.
    Registry().emplace_back(&scene, &input);
}

void Input::Detach(const Input& input) {
    // Matches by input, not by scene; an input that was never attached changes nothing.
    std::erase_if(Registry(), [&input](const auto& entry) { return entry.second == &input; });
}

}  // namespace platform
