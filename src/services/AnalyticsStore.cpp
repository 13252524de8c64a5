#include "services/AnalyticsStore.h"

#include <cstdint>
#include <utility>
#include <variant>

namespace skyvolley {
namespace {

using platform::StoreTable;

// name, parameter, value, game_time: an event without a parameter stores NULL for both.
std::vector<StoreTable::Column> EventColumns() {
    return {{"name", StoreTable::ColumnType::Text, false},
            {"parameter", StoreTable::ColumnType::Text, true},
            {"value", StoreTable::ColumnType::Integer, true},
            {"game_time", StoreTable::ColumnType::Real, false}};
}

}  // namespace

std::unique_ptr<AnalyticsStore> AnalyticsStore::Open(const std::filesystem::path& file,
                                                     std::string& error, int setupWaitMs) {
    StoreTable::Options options;
    options.setupWaitMs = setupWaitMs;
    // The store's connection holds the file for short writes only, which this wait covers; a
    // file another program holds for longer costs the event, never a frame.
    options.writeWaitMs = kBusyTimeoutMs;
    // A long-played game's file stops growing.
    options.keepLast = Analytics::kKeptInTable;
    std::unique_ptr<StoreTable> table =
        StoreTable::Open(file, Analytics::kTableName, EventColumns(), options, error);
    if (table == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<AnalyticsStore>(new AnalyticsStore(std::move(table)));
}

bool AnalyticsStore::Insert(const AnalyticsEvent& event, std::string& error) {
    StoreTable::Row row{event.name, std::monostate{}, std::monostate{}, event.gameTime};
    if (event.parameter) {
        row[1] = *event.parameter;
        row[2] = static_cast<std::int64_t>(event.value);
    }
    std::string failure;
    if (!table_->Append(row, failure)) {
        error = "cannot store event " + event.name + ": " + failure;
        return false;
    }
    return true;
}

std::vector<AnalyticsEvent> AnalyticsStore::ReadAll(std::string& error) const {
    std::string failure;
    const std::vector<StoreTable::Row> rows = table_->ReadAll(failure);
    if (!failure.empty()) {
        error = "cannot read the events: " + failure;
        return {};
    }
    std::vector<AnalyticsEvent> events;
    events.reserve(rows.size());
    for (const StoreTable::Row& row : rows) {
        AnalyticsEvent event;
        event.name = std::get<std::string>(row[0]);
        if (const auto* parameter = std::get_if<std::string>(&row[1])) {
            event.parameter = *parameter;
            const auto* value = std::get_if<std::int64_t>(&row[2]);
            event.value = value != nullptr ? static_cast<int>(*value) : 0;
        }
        event.gameTime = std::get<double>(row[3]);
        events.push_back(std::move(event));
    }
    return events;
}

}  // namespace skyvolley
