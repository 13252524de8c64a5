#pragma once

namespace skyvolley {

// SIGTERM and SIGINT in the headless game. The window game leaves these to SDL, which turns them
// into SDL_QUIT; headless, the command loop sits in a blocking read that no SDL event can end,
// so the handler installed here notes the signal and lets that read fail (no SA_RESTART), and
// the loop then stops the way it does at the end of its input. Call it on the thread that reads
// the commands: a signal that lands on another thread is passed on to that one.
bool InstallStopSignalHandlers();

// True once SIGTERM or SIGINT has arrived since the handlers were installed.
bool StopSignalReceived();

}  // namespace skyvolley
