#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// An advisory lock on a file in the data folder, held for as long as the object lives, so that a
// second copy of the game started on the same save learns that the folder is in use. The lock is
// the kernel's (flock): it goes with the process however the process ends, and a lock file left
// behind by a crash holds nothing.
class DataFolderLock {
  public:
    struct Attempt {
        std::unique_ptr<DataFolderLock> lock;  // null when not taken
        bool heldElsewhere = false;            // another process holds it
        std::string error;                     // why it could not be tried, when it could not
    };

    // Takes the lock on the file (the app names it), creating it when missing, without waiting.
    static Attempt Take(const std::filesystem::path& file);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

  private:
    explicit DataFolderLock(int fd) : fd_(fd) {}

    int fd_;
};

}  // namespace platform
