/*
 * Takes an exclusive flock on a file and ties it to an object that owns the descriptor. Take ends
 * in one of three ways: a lock, heldElsewhere, or an error text.
 */
#include "platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

DataFolderLock::Attempt DataFolderLock::Take(const std::filesystem::path& file) {
    Attempt attempt;
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        attempt.error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return attempt;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) {
            attempt.heldElsewhere = true;
        } else {
            attempt.error = "cannot lock " + file.string() + ": " + std::strerror(error);
        }
        return attempt;
    }
    // std::make_unique could not reach the private constructor, so new is called here.
    attempt.lock.reset(new DataFolderLock(fd));
    return attempt;
}

DataFolderLock::~DataFolderLock() {
    // Closing the file lets go of the lock; the file itself stays, holding nothing.
    close(fd_);
}

}  // namespace platform
