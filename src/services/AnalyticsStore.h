#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/StoreTable.h"
#include "services/Analytics.h"

namespace skyvolley {

// The events table inside the preference store's file, a table of the store's own kind on a
// connection of its own (the store keeps its connection to itself). Each event is one row,
// committed when Insert returns. One instance per thread.
class AnalyticsStore {
  public:
    // Opens the existing file and makes sure the table is there. Null with `error` set when the
    // file cannot be opened or the table cannot be created.
    // Setting the table up may wait setupWaitMs for another connection's write lock; events
    // wait only a few milliseconds (kBusyTimeoutMs), so that no frame stalls on a held file.
    static constexpr int kBusyTimeoutMs = 4;
    static std::unique_ptr<AnalyticsStore> Open(const std::filesystem::path& file,
                                                std::string& error,
                                                int setupWaitMs = kBusyTimeoutMs);

    bool Insert(const AnalyticsEvent& event, std::string& error);
    // Every stored event, oldest first; empty with `error` set when they cannot be read.
    std::vector<AnalyticsEvent> ReadAll(std::string& error) const;

    const std::filesystem::path& File() const { return table_->File(); }

  private:
    explicit AnalyticsStore(std::unique_ptr<platform::StoreTable> table)
        : table_(std::move(table)) {}

    std::unique_ptr<platform::StoreTable> table_;
};

}  // namespace skyvolley
