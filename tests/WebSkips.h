#pragma once

#include <gtest/gtest.h>

// The web build runs the unit tests under node: one process, without threads. A test that
// needs what is not there (a child process, fork, a thread, the desktop's own folders) is
// skipped there, and the skip message says why.
#ifdef __EMSCRIPTEN__
#define SKIP_IN_WEB_BUILD(reason) GTEST_SKIP() << "not in the web build: " << (reason)
#else
#define SKIP_IN_WEB_BUILD(reason) static_cast<void>(0)
#endif
