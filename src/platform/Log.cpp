#include "platform/Log.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    std::filesystem::path path;
    std::uintmax_t bytes = 0;  // in the file now, counted as lines are written
    bool stderrEnabled = true;
    std::function<void(std::string_view)> sink;
};

LogState& State() {
    static LogState state;
    return state;
}

bool OpenFile(LogState& state) {
    state.file.open(state.path, std::ios::out | std::ios::app);
    if (!state.file.is_open()) {
        std::cerr << "log: cannot open " << state.path.string() << " for appending\n";
        return false;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(state.path, error);
    state.bytes = error ? 0 : size;
    return true;
}

// The one old copy is replaced: a log is read for the last few sessions, and a game left running
// for weeks must not fill the disk with it.
void Rotate(LogState& state) {
    state.file.close();
    std::filesystem::path old = state.path;
    old += Log::kOldCopySuffix;
    std::error_code error;
    std::filesystem::rename(state.path, old, error);
    if (error) {
        std::cerr << "log: cannot move " << state.path.string() << " to " << old.string() << ": "
                  << error.message() << "; starting it again in place\n";
        state.file.open(state.path, std::ios::out | std::ios::trunc);
        state.bytes = 0;
        return;
    }
    OpenFile(state);
}

}  // namespace

bool Log::Open(const std::filesystem::path& path) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file.is_open()) {
        state.file.close();
    }
    state.path = path;
    return OpenFile(state);
}

void Log::Close() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file.is_open()) {
        state.file.close();
    }
}

void Log::Line(std::string_view text) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.stderrEnabled) {
        std::cerr << text << '\n';
    }
    if (state.file.is_open()) {
        // Flushed line by line: the log is read most when the game died before it could close it.
        state.file << text << '\n' << std::flush;
        state.bytes += text.size() + 1;
        if (state.bytes >= kRotateBytes) {
            Rotate(state);
        }
    }
    if (state.sink) {
        state.sink(text);
    }
}

void Log::SetStderrEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.stderrEnabled = enabled;
}

void Log::SetSink(std::function<void(std::string_view)> sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
}

}  // namespace platform
