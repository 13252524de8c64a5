#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace skyvolley {

// The folder holding the game's assets (content/, strings/). Given `chosen` (the --assets
// option) it is that folder and nothing else; otherwise the first of these that holds the
// content file: the installed game's share folder beside the executable's bin folder
// (../share/skyvolley), then the build tree's "assets" beside the executable. Nothing, with
// `error` naming every place looked at, when none holds it.
std::optional<std::filesystem::path> FindAssetDirectory(
    const std::optional<std::filesystem::path>& chosen, std::string& error);

// The folder of the running executable; nothing when the system cannot say.
std::optional<std::filesystem::path> ExecutableDirectory();

}  // namespace skyvolley
