/*
 * Picks the folder for the app's data and logs the reason when there is none. An override wins and
 * SDL is then not asked; otherwise the path comes from SDL. Both paths end in EnsureDirectory.
 */
#include "platform/DataDirectory.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <string>
#include <system_error>

#include "platform/Log.h"

namespace platform {
namespace {

std::optional<std::filesystem::path> EnsureDirectory(const std::filesystem::path& dir) {
    std::error_code error;
    // Passing an error_code makes failures come back as a value instead of an exception. The
    // return value is no use as a test, since it is also false for a folder that already exists.
    std::filesystem::create_directories(dir, error);
    if (error) {
        Log::Line("data directory: cannot create " + dir.string() + ": " + error.message());
        return std::nullopt;
    }
    if (!std::filesystem::is_directory(dir, error)) {
        Log::Line("data directory: " + dir.string() + " is not a folder");
        return std::nullopt;
    }
    return dir;
}

std::optional<std::filesystem::path> PlatformPrefPath(std::string_view appName) {
    const std::string name(appName);
    // SDL allocates the returned string, so it is copied into a path before SDL_free releases it.
    char* raw = SDL_GetPrefPath(nullptr, name.c_str());
    if (raw == nullptr) {
        Log::Line(std::string("data directory: SDL_GetPrefPath failed: ") + SDL_GetError());
        return std::nullopt;
    }
    std::filesystem::path dir(raw);
    SDL_free(raw);
    return dir;
}

}  // namespace

std::optional<std::filesystem::path> DataDirectory(std::string_view appName,
                                                   std::optional<std::filesystem::path> override) {
    if (override) {
        return EnsureDirectory(*override);
    }
    const std::optional<std::filesystem::path> dir = PlatformPrefPath(appName);
    if (!dir) {
        return std::nullopt;
    }
    // SDL creates the folder itself; checking again costs nothing and keeps one rule for both.
    return EnsureDirectory(*dir);
}

}  // namespace platform
