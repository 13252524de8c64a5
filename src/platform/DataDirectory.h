#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The name of the preference store's file inside the data directory.
inline constexpr std::string_view kPreferenceFileName = "prefs.sqlite";

// The folder the game keeps its data in: `override` when given (the --data-dir option), created
// when missing; otherwise the platform's per-user folder for the app "skyvolley"
// (~/.local/share/skyvolley/ on Linux). Empty when no usable folder can be had; the reason is in
// the debug log.
std::optional<std::filesystem::path> DataDirectory(
    std::optional<std::filesystem::path> override = std::nullopt);

}  // namespace platform
