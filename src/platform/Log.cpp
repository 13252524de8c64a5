#include "platform/Log.h"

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
    bool stderrEnabled = true;
    std::function<void(std::string_view)> sink;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

bool Log::Open(const std::filesystem::path& dir) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file.is_open()) {
        state.file.close();
    }
    const std::filesystem::path path = dir / kFileName;
    state.file.open(path, std::ios::out | std::ios::app);
    if (!state.file.is_open()) {
        std::cerr << "log: cannot open " << path.string() << " for appending\n";
        return false;
    }
    return true;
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
