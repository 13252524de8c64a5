#include "app/StopSignals.h"

#include <cerrno>
#include <csignal>

#ifndef __EMSCRIPTEN__
#include <pthread.h>
#endif

namespace skyvolley {

namespace {

volatile std::sig_atomic_t stopSignalReceived = 0;

#ifndef __EMSCRIPTEN__
// The thread whose blocking read the signal must end. A signal sent to the process lands on any
// thread that does not block it, often SDL's audio thread, whose interrupted wait ends nothing.
pthread_t commandThread;
#endif

void NoteStopSignal(int signal) {
    const int savedErrno = errno;
    stopSignalReceived = 1;
#ifndef __EMSCRIPTEN__
    if (pthread_equal(pthread_self(), commandThread) == 0) {
        static_cast<void>(pthread_kill(commandThread, signal));
    }
#else
    static_cast<void>(signal);
#endif
    errno = savedErrno;
}

}  // namespace

bool InstallStopSignalHandlers() {
#ifndef __EMSCRIPTEN__
    commandThread = pthread_self();
#endif
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a read blocked on stdin must return
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

bool StopSignalReceived() {
    return stopSignalReceived != 0;
}

}  // namespace skyvolley
