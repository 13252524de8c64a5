#include "app/StopSignals.h"

#include <csignal>

namespace skyvolley {

namespace {

volatile std::sig_atomic_t stopSignalReceived = 0;

void NoteStopSignal(int) {
    stopSignalReceived = 1;
}

}  // namespace

bool InstallStopSignalHandlers() {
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
