#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string_view>

namespace skyvolley {

// The headless game's command loop: one command a line in, one line of JSON out for each,
// flushed at once so that a program on the other end of a pipe can wait for every reply.
// Blank lines are skipped. It ends on "quit", at the end of the input, or when the stop check
// says so (SIGTERM/SIGINT), checked before every command.
class HeadlessShell {
  public:
    using StopCheck = std::function<bool()>;

    HeadlessShell(std::istream& commands, std::ostream& replies, StopCheck stopRequested = {});

    // Returns the process exit code.
    int Run();

  private:
    enum class Next { Continue, Quit };

    Next Handle(std::string_view line);

    std::istream& commands_;
    std::ostream& replies_;
    StopCheck stopRequested_;
};

}  // namespace skyvolley
