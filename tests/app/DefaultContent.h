#pragma once

// The game's own content file, read once for all the tests and benchmarks in the process; a
// file that does not load throws with the reason. Free of GoogleTest so benchmarks can use it.

#include <optional>
#include <stdexcept>
#include <string>

#include "app/GameContent.h"

namespace test_support {

inline const skyvolley::GameContent& DefaultContent() {
    static const skyvolley::GameContent content = [] {
        std::string error;
        std::optional<skyvolley::GameContent> loaded =
            skyvolley::GameContent::Load(SKYVOLLEY_ASSETS_DIR, error);
        if (!loaded) {
            throw std::runtime_error("cannot load the game content: " + error);
        }
        return *loaded;
    }();
    return content;
}

}  // namespace test_support
