#include "services/Analytics.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Time.h"
#include "services/AnalyticsStore.h"

namespace skyvolley {
namespace {

// The events table follows the current preference store: tests and tools switch stores, and
// an event belongs in the file the player's record is in.
struct Sink {
    const platform::PreferenceStore* store = nullptr;
    std::filesystem::path file;
    std::unique_ptr<AnalyticsStore> table;
    bool unavailableReported = false;
};

struct State {
    std::vector<AnalyticsEvent> logged;
    const platform::Time* clock = nullptr;
    Sink sink;
};

State& Current() {
    static State state;
    return state;
}

std::string DescribeForLog(const AnalyticsEvent& event) {
    std::string line = "analytics: " + event.name;
    if (event.parameter) {
        line += " " + *event.parameter + "=" + std::to_string(event.value);
    }
    return line;
}

// The table of the current store, opened again whenever the store changed; null when there is
// no store file to write to (then the event stays in memory and the log only).
AnalyticsStore* TableForCurrentStore(Sink& sink) {
    if (!platform::Prefs::IsOpen()) {
        sink = {};
        return nullptr;
    }
    const platform::PreferenceStore& store = platform::Prefs::Current();
    if (&store != sink.store || store.File() != sink.file) {
        sink = {};
        sink.store = &store;
        sink.file = store.File();
        if (!store.IsPersistent()) {
            return nullptr;
        }
        std::string error;
        sink.table = AnalyticsStore::Open(sink.file, error);
        if (!sink.table && !sink.unavailableReported) {
            sink.unavailableReported = true;
            platform::Log::Line("analytics: events are not stored: " + error);
        }
    }
    return sink.table.get();
}

void Record(AnalyticsEvent event) {
    State& state = Current();
    event.gameTime = state.clock != nullptr ? state.clock->time() : 0.0;
    platform::Log::Line(DescribeForLog(event));
    if (AnalyticsStore* table = TableForCurrentStore(state.sink)) {
        std::string error;
        if (!table->Insert(event, error)) {
            // Analytics never stops a game action; the event is still in the log and in memory.
            platform::Log::Line("analytics: " + error);
        }
    }
    if (state.logged.size() >= Analytics::kKeptInMemory) {
        // A few events a round: moving a thousand of them now and then costs nothing to see.
        state.logged.erase(state.logged.begin());
    }
    state.logged.push_back(std::move(event));
}

}  // namespace

void Analytics::LogEvent(std::string_view name) {
    Record(AnalyticsEvent{std::string(name), std::nullopt, 0, 0.0});
}

void Analytics::LogEvent(std::string_view name, std::string_view parameter, int value) {
    Record(AnalyticsEvent{std::string(name), std::string(parameter), value, 0.0});
}

const std::vector<AnalyticsEvent>& Analytics::Logged() {
    return Current().logged;
}

void Analytics::Clear() {
    Current().logged.clear();
}

void Analytics::SetClock(const platform::Time* clock) {
    Current().clock = clock;
}

const platform::Time* Analytics::Clock() {
    return Current().clock;
}

}  // namespace skyvolley
