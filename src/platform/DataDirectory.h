#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The name of the preference store's file inside the data directory.
inline constexpr std::string_view kPreferenceFileName = "prefs.sqlite";

// The folder the app keeps its data in: `override` when given (a --data-dir option), created
// when missing; otherwise the platform's per-user folder for the app of that name
// (~/.local/share/APP/ on Linux). Empty when no usable folder can be had; the reason is in the
// debug log.
std::optional<std::filesystem::path> DataDirectory(
    std::string_view appName, std::optional<std::filesystem::path> override = std::nullopt);

}  // namespace platform
