// The preference store's transactions, and the changes it keeps in memory while the file cannot
// take them.
#include <sqlite3.h>

#include <cerrno>

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "platform/Log.h"
#include "platform/PreferenceSql.h"
#include "platform/PreferenceStore.h"
#include "platform/StoreSync.h"

namespace platform {
using namespace prefs_sql;
namespace {

// What the player is told; the debug log has SQLite's own words as well.
std::string ReasonForPlayer(int rc, int systemError) {
    // A file that may grow no further fails a write as a disk error, or as full where the limit
    // fell inside the write.
    const int primary = rc & 0xff;
    if ((primary == SQLITE_IOERR || primary == SQLITE_FULL) &&
        (systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT)) {
        return "the disk is full";
    }
    switch (primary) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program is using the save file";
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return "the save file is read-only";
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_IOERR:
            return "the disk reported an error";
        case SQLITE_CANTOPEN:
            return "the save file cannot be opened";
        default:
            return sqlite3_errstr(rc);
    }
}

// The operating system's error behind the last failure. SQLite keeps it for some failures only; a
// write refused for the file's size shows only in errno, which SQLite leaves as the write set it.
int SystemError(sqlite3* db) {
    const int kept = sqlite3_system_errno(db);
    return kept != 0 ? kept : errno;
}

}  // namespace

void PreferenceStore::Put(const Entry& entry) {
    if (inMemory_) {
        unsavedValues_.insert_or_assign(entry.key, entry);
        ReadsChanged();
        return;
    }
    errno = 0;
    const int rc = WriteToFile(entry);
    if (rc != SQLITE_OK && failedRc_ == SQLITE_OK) {
        failedRc_ = rc;
        failedSystemError_ = SystemError(db_);
        failedStep_ = "storing \"" + entry.key + "\"";
    }
}

void PreferenceStore::Clear() {
    if (inMemory_) {
        unsavedValues_.clear();
        unsavedClearsFile_ = true;
        ReadsChanged();
        return;
    }
    errno = 0;
    const int rc = ClearFile();
    if (rc != SQLITE_OK && failedRc_ == SQLITE_OK) {
        failedRc_ = rc;
        failedSystemError_ = SystemError(db_);
        failedStep_ = "deleting every key";
    }
}

int PreferenceStore::RunOnFile(const std::function<void()>& change) {
    failedRc_ = SQLITE_OK;
    failedSystemError_ = 0;
    int rc = Execute(begin_);
    if (rc != SQLITE_OK) {
        failedStep_ = "starting a write";
        return rc;
    }
    // No other connection commits while this one holds the write lock: the rows kept now, as
    // this transaction's writes change them, are what the file holds once it commits.
    rowsHeld_ = RowsCurrent();
    const StoreChangeWatch::Mark before = rowsSeenAt_;
    ++depth_;
    try {
        change();
    } catch (...) {
        --depth_;
        rowsHeld_ = false;
        static_cast<void>(Execute(rollback_));
        ForgetRows();
        throw;
    }
    --depth_;
    rowsHeld_ = false;
    rc = failedRc_;
    if (rc == SQLITE_OK) {
        errno = 0;
        rc = Execute(commit_);
        failedStep_ = "committing";
        failedSystemError_ = rc == SQLITE_OK ? 0 : SystemError(db_);
        if (rc == SQLITE_OK) {
            StoreWritten();
            KeepRowsAfterCommit(before);
        }
    }
    if (rc != SQLITE_OK) {
        ForgetRows();
        if (sqlite3_get_autocommit(db_) == 0) {
            // The rollback's own result adds nothing: the change is made again in memory either
            // way.
            static_cast<void>(Execute(rollback_));
        }
    }
    return rc;
}

void PreferenceStore::RunInMemory(const std::function<void()>& change) {
    inMemory_ = true;
    ++depth_;
    try {
        change();
    } catch (...) {
        --depth_;
        inMemory_ = false;
        throw;
    }
    --depth_;
    inMemory_ = false;
}

void PreferenceStore::KeepUnsaved(const std::function<void()>& change) {
    unsaved_.push_back(change);
    if (unsaved_.size() <= kMaxUnsavedChanges) {
        return;
    }
    // A store that cannot save for a whole session must not grow with every coin. The values
    // held already say where the changes led; writing them is the same as making each again,
    // unless another copy of the game changes the file meanwhile.
    unsaved_.clear();
    unsaved_.push_back([this, values = unsavedValues_, clears = unsavedClearsFile_] {
        if (clears) {
            Clear();
        }
        for (const auto& [key, entry] : values) {
            Put(entry);
        }
    });
}

void PreferenceStore::NoteUnsaved(int rc) {
    const std::string reason = ReasonForPlayer(rc, failedSystemError_);
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        ++lockedAttempts_;
    } else {
        lockedAttempts_ = 0;
    }
    if (reason != lastFailure_) {
        Log::Line("prefs: cannot save to " +
                  (file_.empty() ? std::string("memory") : file_.string()) + " (" + failedStep_ +
                  ": " + Describe(db_, rc) + "): " + reason +
                  "; changes are kept in memory and written as soon as the file takes them");
    }
    lastFailure_ = reason;
}

void PreferenceStore::NoteSavedAgain() {
    if (!lastFailure_.empty()) {
        Log::Line("prefs: saving again; the changes kept in memory are in " + file_.string());
    }
    lastFailure_.clear();
    lockedAttempts_ = 0;
}

bool PreferenceStore::Transaction(const std::function<void()>& change) {
    if (depth_ > 0) {
        change();
        return !inMemory_ && failedRc_ == SQLITE_OK;
    }
    // While earlier changes wait for the file, this one waits behind them, so the file sees every
    // change in the order it was made; the next frame's Flush tries again, once, for all of them.
    if (cannotSave_.empty() && unsaved_.empty()) {
        const int rc = RunOnFile(change);
        if (rc == SQLITE_OK) {
            return true;
        }
        NoteUnsaved(rc);
    }
    RunInMemory(change);
    KeepUnsaved(change);
    return false;
}

bool PreferenceStore::Flush() {
    if (unsaved_.empty()) {
        return true;
    }
    if (!cannotSave_.empty()) {
        return false;
    }
    // The changes are made again on what the file holds now, which another connection may have
    // changed since: a coin credited here while another copy credited its own keeps both.
    std::map<std::string, Entry, std::less<>> held = std::move(unsavedValues_);
    const bool heldClears = unsavedClearsFile_;
    unsavedValues_.clear();
    unsavedClearsFile_ = false;
    // Without the values held in memory, reads answer from the file again.
    ReadsChanged();
    const int rc = RunOnFile([this] {
        for (const std::function<void()>& change : unsaved_) {
            change();
        }
    });
    // Made again on the file, the changes may have come to other values than in memory.
    ReadsChanged();
    if (rc != SQLITE_OK) {
        unsavedValues_ = std::move(held);
        unsavedClearsFile_ = heldClears;
        NoteUnsaved(rc);
        return false;
    }
    unsaved_.clear();
    NoteSavedAgain();
    return true;
}

PreferenceStore::SavingStatus PreferenceStore::Saving() const {
    if (!cannotSave_.empty()) {
        return {false, cannotSave_};
    }
    // A lock held for a moment (the game's own analytics setting up its table, a backup program
    // reading the file) is usually gone by the next frame's retry. The player is told once that
    // retry also found the file taken, not on every passing moment of contention.
    const bool momentarilyLocked = lockedAttempts_ > 0 && lockedAttempts_ < kLockedAttemptsToTell;
    if (!unsaved_.empty() && !momentarilyLocked) {
        return {false, lastFailure_};
    }
    return {};
}

}  // namespace platform
