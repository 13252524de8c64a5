// The headless game's stop signals: a SIGTERM meant for the process must end the command
// thread's blocking read, whichever thread the kernel hands it to.
#include "app/StopSignals.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "WebSkips.h"

namespace {

// In a child process, so the handlers and any hang stay there: the command thread blocks in a
// read of an empty pipe while another thread takes the signal. The child exits 0 when the read
// ended on the signal; the alarm ends a child whose read never returns.
int ReadEndedBySignalOnAnotherThread() {
#ifdef __EMSCRIPTEN__
    return 0;  // no second thread to take the signal
#else
    alarm(5);
    if (!skyvolley::InstallStopSignalHandlers()) {
        return 3;
    }
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return 4;
    }
    std::thread other([] {
        // Long enough for the command thread to be inside its read.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        pthread_kill(pthread_self(), SIGTERM);
    });
    char byte = 0;
    const ssize_t got = read(pipeEnds[0], &byte, 1);
    const bool endedBySignal = got == -1 && errno == EINTR && skyvolley::StopSignalReceived();
    other.join();
    return endedBySignal ? 0 : 5;
#endif
}

TEST(StopSignalsTest, ASignalTakenByAnotherThreadStillEndsTheCommandThreadsRead) {
    SKIP_IN_WEB_BUILD("it forks a child process with a second thread");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(ReadEndedBySignalOnAnotherThread());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "the read never ended (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
