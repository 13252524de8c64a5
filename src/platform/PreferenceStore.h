#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The persistent key-value store everything the game remembers lives in: one SQLite file of
// text and integer values under string keys, with the read and write operations of a player
// preferences API. Each write is committed before the call returns. Nothing here throws or
// crashes on a bad file or a failed write: failures go to the debug log and reads yield the
// caller's default.
class PreferenceStore {
  public:
    enum class Kind { Int, Text };

    struct Entry {
        std::string key;
        Kind kind = Kind::Text;
        std::int64_t intValue = 0;  // when kind is Int
        std::string textValue;      // when kind is Text
        bool operator==(const Entry&) const = default;
    };

    // Opens the store in `file`, creating it when missing. A file that is not a readable store
    // is moved aside to "<file>.damaged.<n>" (never deleted) and a fresh store is started in its
    // place. When the file cannot be used at all (no permission, disk error, or the damaged file
    // cannot be moved) the store falls back to memory, which IsPersistent() reports.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file);
    // A store that lasts as long as the object; for tools and as the fallback of Open.
    static std::unique_ptr<PreferenceStore> OpenInMemory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key holding an integer reads as the default here, and a text key reads as the default
    // in GetInt, as with the usual player preferences.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    bool HasKey(std::string_view key) const;
    // Every key with its value, sorted by key (byte order).
    std::vector<Entry> Entries() const;

    // Return false when the write failed; the failure is in the debug log.
    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, int value);
    bool DeleteAll();

    bool IsPersistent() const { return persistent_; }
    // The file the store was opened on (empty for a store in memory).
    const std::filesystem::path& File() const { return file_; }

    // Where a damaged store file is moved: "<file>.damaged.<n>" with the first unused n from 1.
    static std::filesystem::path DamagedName(const std::filesystem::path& file, int n);

  private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    enum class OpenFailure { None, Damaged, Unavailable };

    PreferenceStore(sqlite3* db, std::filesystem::path file, bool persistent);
    static std::unique_ptr<PreferenceStore> TryOpen(const std::string& name,
                                                    std::filesystem::path file, bool persistent,
                                                    OpenFailure& failure, std::string& reason);
    int Prepare();
    // Stores key with the value that bindValue binds as parameter 2 of the upsert.
    bool Upsert(std::string_view key, const std::function<int(sqlite3_stmt*)>& bindValue);
    bool FinishWrite(sqlite3_stmt* statement, std::string_view action, std::string_view key);
    void LogFailure(std::string_view action, std::string_view key, int rc) const;

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    bool persistent_ = false;
    bool ready_ = false;
    Statement select_;
    Statement upsert_;
    Statement exists_;
    Statement deleteAll_;
    Statement entries_;
};

// The process-wide current store behind the game's static preference helpers. Open it once at
// start (the game opens DataDirectory()/kPreferenceFileName); tests open one in a temp folder.
class Prefs {
  public:
    Prefs() = delete;

    // Replaces the current store with one opened on `file`.
    static PreferenceStore& Open(const std::filesystem::path& file);
    static void Close();
    static bool IsOpen();
    // The current store. Used before Open, it says so in the debug log and hands out a store in
    // memory, so a start-order mistake loses this run's changes rather than crashing the game.
    static PreferenceStore& Current();

    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static int GetInt(std::string_view key, int defaultValue = 0);
    static bool HasKey(std::string_view key);
    static std::vector<PreferenceStore::Entry> Entries();
    static bool SetString(std::string_view key, std::string_view value);
    static bool SetInt(std::string_view key, int value);
    static bool DeleteAll();
};

}  // namespace platform
