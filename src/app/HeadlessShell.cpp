/*
 * Loops over the command stream, trims each line and hands what is left to Handle, which writes
 * one JSON reply and tells the loop whether to go on. Only quit is known here; any other word gets
 * an error reply and the loop continues.
 */
#include "app/HeadlessShell.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace skyvolley {

namespace {

// Keys keep the order they were written in, so replies read "ok" first.
using Reply = nlohmann::ordered_json;

// Carriage return counts as a blank, so a line that ends in CRLF still compares equal to quit.
constexpr std::string_view kBlanks = " \t\r\f\v";

std::string_view Trimmed(std::string_view line) {
    const auto first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

std::string_view FirstWord(std::string_view line) {
    return line.substr(0, line.find_first_of(kBlanks));
}

}  // namespace

HeadlessShell::HeadlessShell(std::istream& commands, std::ostream& replies, StopCheck stopRequested)
    : commands_(commands), replies_(replies), stopRequested_(std::move(stopRequested)) {}

int HeadlessShell::Run() {
    std::string line;
    // The stop check comes before getline, so a stop request leaves the next line unread. An empty
    // stopRequested_ is skipped, since calling an empty std::function throws.
    while (!(stopRequested_ && stopRequested_()) && std::getline(commands_, line)) {
        const std::string_view command = Trimmed(line);
        if (command.empty()) {
            continue;
        }
        if (Handle(command) == Next::Quit) {
            break;
        }
    }
    return 0;
}

HeadlessShell::Next HeadlessShell::Handle(std::string_view line) {
    const std::string_view word = FirstWord(line);
    Reply reply;
    Next next = Next::Continue;
    // Only the first word counts, so "quit now" ends the run as well.
    if (word == "quit") {
        reply["ok"] = true;
        reply["command"] = "quit";
        next = Next::Quit;
    } else {
        reply["ok"] = false;
        reply["command"] = std::string(word);
        reply["error"] = "unknown command";
    }
    // Input is not trusted to be UTF-8; a broken byte becomes U+FFFD instead of an exception.
    replies_ << reply.dump(-1, ' ', false, Reply::error_handler_t::replace) << '\n' << std::flush;
    return next;
}

}  // namespace skyvolley
