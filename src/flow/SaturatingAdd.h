#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace skyvolley {

// A balance or score that has reached a 32-bit limit stays there instead of wrapping around.
inline int SaturatingAdd(int value, int amount) {
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace skyvolley
