#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace platform {

// The game's debug log: plain text lines for the developer, never shown to the player. Lines go
// to stderr (unless switched off), to the file given to Open once it has been called, and to a
// sink if one is set (tests use it to see what was logged). Safe to call from any thread.
class Log {
  public:
    Log() = delete;

    // Appends later lines to the file (the app names it), rotated at kRotateBytes. Returns false
    // (and says why on stderr) when it cannot be opened; logging then goes on without the file.
    static bool Open(const std::filesystem::path& file);
    static void Close();

    static void Line(std::string_view text);

    // The headless runner keeps stdout for its JSON replies; stderr is allowed but may be muted.
    static void SetStderrEnabled(bool enabled);

    // Receives every line as well; an empty function removes the sink. The sink runs under the
    // log's lock, so it must not log itself.
    static void SetSink(std::function<void(std::string_view)> sink);

    // Once the file reaches this size it becomes FILE.1 (replacing the one before) and a new
    // file is started.
    static constexpr std::uintmax_t kRotateBytes = 1024 * 1024;
    static constexpr std::string_view kOldCopySuffix = ".1";
};

}  // namespace platform
