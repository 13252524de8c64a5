/*
 * Locates the asset folder by probing candidates for one known file. A folder named by the caller
 * is tested alone; otherwise the executable's own location yields the candidates, tried in order.
 * Failure is an empty optional plus a message in `error`, which success leaves untouched.
 */
#include "app/AssetDirectory.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <system_error>
#include <vector>

namespace skyvolley {

namespace {

// The file every asset folder holds; a folder without it is not the game's.
const std::filesystem::path kContentFile = std::filesystem::path("content") / "game.json";

// The error_code overload does not throw, so a missing or unreadable path simply counts as "no".
bool HoldsContent(const std::filesystem::path& dir) {
    std::error_code error;
    return std::filesystem::is_regular_file(dir / kContentFile, error);
}

}  // namespace

std::optional<std::filesystem::path> ExecutableDirectory() {
    char* raw = SDL_GetBasePath();
    if (raw == nullptr) {
        return std::nullopt;
    }
    // SDL hands over ownership of the string, so it is copied into the path before being freed.
    std::filesystem::path dir(raw);
    SDL_free(raw);
    return dir;
}

std::optional<std::filesystem::path> FindAssetDirectory(
    const std::optional<std::filesystem::path>& chosen, std::string& error) {
    if (chosen) {
        if (HoldsContent(*chosen)) {
            return *chosen;
        }
        // No fallback here: a mistyped option is reported instead of other assets being loaded.
        error = "--assets: '" + chosen->string() + "' holds no " + kContentFile.string();
        return std::nullopt;
    }
    const std::optional<std::filesystem::path> binary = ExecutableDirectory();
    if (!binary) {
        error = std::string("cannot tell where the game is installed: ") + SDL_GetError() +
                " (try --assets DIR)";
        return std::nullopt;
    }
    // lexically_normal folds ".." without touching the disk.
    const std::vector<std::filesystem::path> candidates{
        (*binary / SKYVOLLEY_ASSETS_FROM_BIN).lexically_normal(), *binary / "assets"};
    std::string looked;
    for (const std::filesystem::path& candidate : candidates) {
        if (HoldsContent(candidate)) {
            return candidate;
        }
        looked += (looked.empty() ? "" : ", ") + candidate.string();
    }
    error = "no game assets in " + looked + " (try --assets DIR)";
    return std::nullopt;
}

}  // namespace skyvolley
