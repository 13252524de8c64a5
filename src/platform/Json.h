#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

// JSON as the game stores it: members keep the order they were written in, and numbers with a
// fraction are 32-bit floats, so a float is written as its shortest round-trip text (1.0f as
// "1.0", 0.3f as "0.3") and reads back to the same float.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

}  // namespace platform
