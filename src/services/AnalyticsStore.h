#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "services/Analytics.h"

struct sqlite3;
struct sqlite3_stmt;

namespace skyvolley {

// The events table inside the preference store's SQLite file, on a connection of its own (the
// store keeps its connection to itself). Each event is one row, committed when Insert returns.
// One instance per thread.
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
    ~AnalyticsStore();
    AnalyticsStore(const AnalyticsStore&) = delete;
    AnalyticsStore& operator=(const AnalyticsStore&) = delete;

    bool Insert(const AnalyticsEvent& event, std::string& error);
    // Every stored event, oldest first; empty with `error` set when they cannot be read.
    std::vector<AnalyticsEvent> ReadAll(std::string& error) const;

    const std::filesystem::path& File() const { return file_; }

  private:
    AnalyticsStore(sqlite3* db, sqlite3_stmt* insert, std::filesystem::path file);

    sqlite3* db_;
    sqlite3_stmt* insert_;
    std::filesystem::path file_;
};

}  // namespace skyvolley
