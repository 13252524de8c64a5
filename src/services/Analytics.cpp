#include "services/Analytics.h"

#include <deque>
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
// Events the table could not take yet (its setup or an insert met another connection's lock)
// wait here and are written, in order, with the next event that gets through; a lock is gone
// within moments, and an event of the first frames is worth as much as a later one.
struct Sink {
    const platform::PreferenceStore* store = nullptr;
    std::filesystem::path file;
    std::unique_ptr<AnalyticsStore> table;
    std::deque<AnalyticsEvent> unsaved;
    bool unavailableReported = false;
    bool insertFailureReported = false;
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

// A new current store (or file) starts a new sink. False when there is no store file to write
// to: then events stay in memory and the log only.
bool FollowCurrentStore(Sink& sink) {
    if (!platform::Prefs::IsOpen()) {
        sink = {};
        return false;
    }
    const platform::PreferenceStore& store = platform::Prefs::Current();
    if (&store != sink.store || store.File() != sink.file) {
        sink = {};
        sink.store = &store;
        sink.file = store.File();
    }
    return store.IsPersistent();
}

// The events table, opened at the first event and tried again at each later one while it cannot
// be opened (another connection may be setting the file up just then).
AnalyticsStore* OpenTable(Sink& sink) {
    if (!sink.table) {
        std::string error;
        sink.table = AnalyticsStore::Open(sink.file, error);
        if (!sink.table && !sink.unavailableReported) {
            sink.unavailableReported = true;
            platform::Log::Line("analytics: events are not stored: " + error);
        }
    }
    return sink.table.get();
}

void HoldBack(Sink& sink, AnalyticsEvent event) {
    if (sink.unsaved.size() >= Analytics::kKeptInMemory) {
        sink.unsaved.pop_front();  // a table unusable for that long keeps the latest ones
    }
    sink.unsaved.push_back(std::move(event));
}

// Writes what was held back, then the event; whatever the table does not take waits for the
// next event.
void Store(Sink& sink, const AnalyticsEvent& event) {
    if (!FollowCurrentStore(sink)) {
        return;
    }
    HoldBack(sink, event);
    AnalyticsStore* table = OpenTable(sink);
    if (table == nullptr) {
        return;
    }
    while (!sink.unsaved.empty()) {
        std::string error;
        if (!table->Insert(sink.unsaved.front(), error)) {
            if (!sink.insertFailureReported) {
                // Analytics never stops a game action; the event is in the log and in memory.
                sink.insertFailureReported = true;
                platform::Log::Line("analytics: " + error);
            }
            return;
        }
        sink.unsaved.pop_front();
    }
    sink.insertFailureReported = false;
}

void Record(AnalyticsEvent event) {
    State& state = Current();
    event.gameTime = state.clock != nullptr ? state.clock->time() : 0.0;
    platform::Log::Line(DescribeForLog(event));
    Store(state.sink, event);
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
