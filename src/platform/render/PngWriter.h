#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace platform {

// Writes 8-bit RGBA pixels (rows top to bottom, `stride` bytes apart) as a PNG file. The file
// is written to a temporary name and moved into place, so a failed write never leaves a
// truncated picture under the requested name. On failure returns false and says why.
bool WritePng(const std::filesystem::path& file, int width, int height,
              std::span<const std::uint8_t> rgba, int stride, std::string& error);

}  // namespace platform
