/*
 * Stores looks by exact key and by key prefix, and finds the one that serves a key. The overloads
 * taking a bare painter wrap it as the live part of a Look without a still picture. Registering a
 * key or prefix again replaces its look.
 */
#include "platform/render/PainterRegistry.h"

#include <algorithm>

namespace platform {

void PainterRegistry::Register(std::string key, Painter live) {
    Register(std::move(key), Look{{}, std::move(live), 0.0f});
}

void PainterRegistry::Register(std::string key, Look look) {
    exact_[std::move(key)] = std::move(look);
}

void PainterRegistry::RegisterFamily(std::string prefix, Painter live) {
    RegisterFamily(std::move(prefix), Look{{}, std::move(live), 0.0f});
}

void PainterRegistry::RegisterFamily(std::string prefix, Look painter) {
    const auto same = std::find_if(families_.begin(), families_.end(),
                                   [&](const auto& entry) { return entry.first == prefix; });
    if (same != families_.end()) {
        same->second = std::move(painter);
        return;
    }
    families_.emplace_back(std::move(prefix), std::move(painter));
    // Longest first lets Find stop at its first match: "block.band3" meets "block.band" before
    // "block.".
    std::stable_sort(families_.begin(), families_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

// The pointer leads into the registry's own storage, so do not keep it across a later
// RegisterFamily, which may move the entries.
const Look* PainterRegistry::Find(std::string_view key) const {
    if (key.empty()) {
        return nullptr;
    }
    if (const auto found = exact_.find(key); found != exact_.end()) {
        return &found->second;
    }
    for (const auto& [prefix, painter] : families_) {
        if (key.starts_with(prefix)) {
            return &painter;
        }
    }
    return nullptr;
}

}  // namespace platform
