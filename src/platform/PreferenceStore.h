#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/StoreChangeWatch.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The persistent key-value store everything the game remembers lives in: one SQLite file of
// text and integer values under string keys, with the read and write operations of a player
// preferences API. Each write is its own transaction, committed before the call returns, and a
// read-change-write runs as one transaction (Transaction). Nothing here throws or crashes on a
// bad file or a failed write.
//
// When the file cannot take a change (another program holds it past a wait of a few
// milliseconds, the file or its folder is read-only, the disk is full), the change is kept in
// memory, where every read sees it, and written by a later Flush (the game calls it once a
// frame); Saving() says why nothing is being saved meanwhile (a lock only once a retry meets it
// too). A file that cannot be opened for writing is opened read-only, so the saved values still
// show.
class PreferenceStore {
  public:
    // Absent only inside the store: a key a change kept in memory has deleted; never listed.
    enum class Kind { Int, Text, Absent };

    struct Entry {
        std::string key;
        Kind kind = Kind::Text;
        std::int64_t intValue = 0;  // when kind is Int
        std::string textValue;      // when kind is Text
        bool operator==(const Entry&) const = default;
    };

    // Whether changes reach the file, and if not, why not, in words for the player.
    struct SavingStatus {
        bool saving = true;
        std::string reason;  // empty while saving

        bool operator==(const SavingStatus&) const = default;
    };

    // How long a write waits for another connection's write lock before the change is kept in
    // memory for a later frame: a frame must not stall on a file another program holds.
    static constexpr int kBusyTimeoutMs = 4;
    // How many attempts in a row must find the file locked before Saving() reports it.
    static constexpr int kLockedAttemptsToTell = 2;
    // What closing the store waits to write the changes still kept in memory.
    static constexpr int kClosingBusyTimeoutMs = 2000;
    // Past this many changes kept in memory they are folded into one copy of the values.
    static constexpr std::size_t kMaxUnsavedChanges = 256;

    // Opens the store in `file`, creating it when missing. A file that is not a readable store
    // is moved aside to "<file>.damaged.<n>" (never deleted) and a fresh store is started in its
    // place. A file that cannot be opened for writing is opened read-only. When it cannot be
    // read at all (it is a folder, or the damaged file cannot be moved) the store falls back to
    // memory, which IsPersistent() reports. Either way Saving() says that nothing is saved.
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
    // A number that stays the same for as long as every read of this store would answer the
    // same, and that no other store of this process ever gives: what a reader made of a value
    // (the parsed player record) may be reused while the number holds. Any change counts, by
    // this store, another connection or another process, or kept in memory. None inside a
    // transaction, whose reads go to the file, or while the store cannot tell.
    std::optional<std::uint64_t> ReadsVersion() const;

    // Return false when the change did not reach the file; it is then kept in memory (see
    // above), and the reason is in Saving() and the debug log.
    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, int value);
    // Removes one key; a key that is not there is no failure.
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Runs `change`, which reads and writes this store, as one write transaction (BEGIN
    // IMMEDIATE ... COMMIT): its reads see the latest committed values, and no other connection
    // writes between its reads and its writes. A change made inside another joins it. When the
    // file cannot take it, the change is made in memory and kept to be made again on the file by
    // Flush, so `change` must own what it uses (capture by value) and may run more than once.
    // Returns whether the change reached the file.
    bool Transaction(const std::function<void()>& change);
    // Makes the changes kept in memory on the file, in one transaction. Returns whether none is
    // left over. Cheap when there are none.
    bool Flush();
    bool HasUnsavedChanges() const { return !unsaved_.empty(); }
    SavingStatus Saving() const;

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
    enum class Access { ReadWrite, ReadOnly };

    PreferenceStore(sqlite3* db, std::filesystem::path file, bool persistent, bool walMode);
    static std::unique_ptr<PreferenceStore> TryOpen(const std::string& name,
                                                    std::filesystem::path file, bool persistent,
                                                    Access access, OpenFailure& failure,
                                                    std::string& reason);
    static std::unique_ptr<PreferenceStore> OpenReadOnly(const std::filesystem::path& file,
                                                         std::string& reason);
    // A store in memory standing in for a file that cannot be used, for the reason given.
    static std::unique_ptr<PreferenceStore> InMemoryBecause(std::string why);
    // A key's stored row as last read, kept while the store is unchanged.
    struct Row {
        bool present = false;
        int type = 0;  // SQLite's storage class of the value
        std::int64_t integer = 0;
        std::string text;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };

    int Prepare();
    // Forgets the kept rows when the file may have changed since they were read; false when
    // the store cannot tell.
    bool RowsCurrent() const;
    // Something any read may answer differently now.
    void ReadsChanged() const;
    bool RowsHeldByTransaction() const;
    Row RowOf(std::string_view key) const;
    Row ReadRow(std::string_view key) const;
    void ForgetRows() const;
    // The row a write of this store's own gives its key, kept while the transaction runs.
    void KeepWritten(const Entry& entry);
    // After a commit: the kept rows stand when the store's own commit is all that changed the
    // file since `before` (taken under the write lock), or else they go.
    void KeepRowsAfterCommit(const StoreChangeWatch::Mark& before);
    void LogFailure(std::string_view action, std::string_view key, int rc) const;

    // The writes a change makes: to the file inside a transaction, or to the changes kept in
    // memory while the file cannot take them.
    void Put(const Entry& entry);
    void Clear();
    int WriteToFile(const Entry& entry);
    int ClearFile();
    // The value a change kept in memory gives `key`: null when the file's value stands.
    const Entry* Unsaved(std::string_view key) const;
    bool UnsavedHidesFile() const { return unsavedClearsFile_; }

    // Runs one of the transaction statements kept prepared (BEGIN IMMEDIATE, COMMIT,
    // ROLLBACK): a round makes several transactions, and parsing their text each time cost more
    // than the writes inside them.
    int Execute(const Statement& statement);
    // BEGIN IMMEDIATE, the change, COMMIT (ROLLBACK when any step failed); the first failure.
    int RunOnFile(const std::function<void()>& change);
    void RunInMemory(const std::function<void()>& change);
    void KeepUnsaved(const std::function<void()>& change);
    void NoteUnsaved(int rc);
    void NoteSavedAgain();

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    bool persistent_ = false;
    bool ready_ = false;
    // Why this store can never save (opened read-only, or in memory in place of a file).
    std::string cannotSave_;
    // Why the changes kept in memory could not be written the last time they were tried.
    std::string lastFailure_;
    int lockedAttempts_ = 0;  // attempts in a row that found the file locked
    int depth_ = 0;           // transactions running, the outer one and those joining it
    bool inMemory_ = false;
    int failedRc_ = 0;           // the first failed write of the transaction running
    int failedSystemError_ = 0;  // the errno behind it
    std::string failedStep_;
    std::vector<std::function<void()>> unsaved_;  // oldest first
    std::map<std::string, Entry, std::less<>> unsavedValues_;
    bool unsavedClearsFile_ = false;  // a DeleteAll is among them
    Statement select_;
    Statement upsert_;
    Statement deleteAll_;
    Statement entries_;
    // Reads are served from rows kept since the last change anywhere in the file: the game reads
    // the player record several times a frame, and it seldom changes.
    std::unique_ptr<StoreChangeWatch> watch_;
    mutable StoreChangeWatch::Mark rowsSeenAt_;
    mutable std::unordered_map<std::string, Row, KeyHash, std::equal_to<>> rows_;
    mutable std::uint64_t readsVersion_ = 0;
    // The file transaction running began with the kept rows current, under the write lock:
    // its reads may be answered from them, and its writes keep them so.
    bool rowsHeld_ = false;
    Statement deleteKey_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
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
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    static bool Transaction(const std::function<void()>& change);
    // Writes the changes the current store keeps in memory, if it is open.
    static bool Flush();
    // The current store's SavingStatus; saving while none is open.
    static PreferenceStore::SavingStatus Saving();
};

}  // namespace platform
