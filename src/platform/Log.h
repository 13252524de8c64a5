#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace platform {

// The game's debug log: plain text lines for the developer, never shown to the player. Lines go
// to stderr (unless switched off), to dir/"skyvolley.log" once Open has been called, and to a
// sink if one is set (tests use it to see what was logged). Safe to call from any thread.
class Log {
  public:
    Log() = delete;

    // Appends later lines to dir/"skyvolley.log", rotated at kRotateBytes. Returns false (and says
    // why on stderr) when the file cannot be opened; logging then goes on without the file.
    static bool Open(const std::filesystem::path& dir);
    static void Close();

    static void Line(std::string_view text);

    // The headless runner keeps stdout for its JSON replies; stderr is allowed but may be muted.
    static void SetStderrEnabled(bool enabled);

    // Receives every line as well; an empty function removes the sink. The sink runs under the
    // log's lock, so it must not log itself.
    static void SetSink(std::function<void(std::string_view)> sink);

    static constexpr std::string_view kFileName = "skyvolley.log";
    // Once the file reaches this size it becomes "skyvolley.log.1" (replacing the one before)
    // and a new file is started.
    static constexpr std::uintmax_t kRotateBytes = 1024 * 1024;
    static constexpr std::string_view kOldCopySuffix = ".1";
};

}  // namespace platform
