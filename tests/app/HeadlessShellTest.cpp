/*
 * Feeds HeadlessShell scripted text and compares its whole output, pinning one JSON reply line per
 * non-blank command. Each test goes through RunShell, which builds fresh streams and a shell, runs
 * the loop to its end and returns the replies with the exit code, so tests share no state.
 */
#include "app/HeadlessShell.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using skyvolley::HeadlessShell;

struct Session {
    std::string replies;
    int exitCode;
};

Session RunShell(const std::string& input, HeadlessShell::StopCheck stop = {}) {
    std::istringstream commands(input);
    std::ostringstream replies;
    HeadlessShell shell(commands, replies, std::move(stop));
    const int exitCode = shell.Run();
    return {replies.str(), exitCode};
}

TEST(HeadlessShellTest, QuitRepliesAndStopsReading) {
    // If reading went on past quit, bogus would add an error line.
    const Session session = RunShell("quit\nbogus\n");
    EXPECT_EQ(session.replies, "{\"ok\":true,\"command\":\"quit\"}\n");
    EXPECT_EQ(session.exitCode, 0);
}

TEST(HeadlessShellTest, UnknownCommandsGetOneErrorLineEachAndTheLoopGoesOn) {
    // Blank lines, even with a carriage return, get no reply; only the first word counts, so "quit
    // now" still quits.
    const Session session = RunShell("jump high\n\n   \r\n  spin\t3\r\nquit now\n");
    EXPECT_EQ(session.replies,
              "{\"ok\":false,\"command\":\"jump\",\"error\":\"unknown command\"}\n"
              "{\"ok\":false,\"command\":\"spin\",\"error\":\"unknown command\"}\n"
              "{\"ok\":true,\"command\":\"quit\"}\n");
    EXPECT_EQ(session.exitCode, 0);
}

TEST(HeadlessShellTest, EndOfInputQuitsQuietly) {
    EXPECT_EQ(RunShell("").replies, "");
    const Session session = RunShell("nope");  // last line without a newline still counts
    EXPECT_EQ(session.replies,
              "{\"ok\":false,\"command\":\"nope\",\"error\":\"unknown command\"}\n");
    EXPECT_EQ(session.exitCode, 0);
}

TEST(HeadlessShellTest, RepliesStayValidJsonWhateverTheInput) {
    // Bytes FF and FE never occur in UTF-8, so each becomes U+FFFD, written EF BF BD.
    const Session session = RunShell("\"quo\\te\"\n\xff\xfe\n\x01\n");
    EXPECT_EQ(session.replies,
              "{\"ok\":false,\"command\":\"\\\"quo\\\\te\\\"\",\"error\":\"unknown command\"}\n"
              "{\"ok\":false,\"command\":\"\xEF\xBF\xBD\xEF\xBF\xBD\",\"error\":\"unknown "
              "command\"}\n"
              "{\"ok\":false,\"command\":\"\\u0001\",\"error\":\"unknown command\"}\n");
}

TEST(HeadlessShellTest, StopRequestEndsTheLoopBeforeTheNextCommand) {
    int checks = 0;
    // The check gives false at its first call and true at its second, so a is answered and b is
    // not.
    const Session session = RunShell("a\nb\nc\n", [&checks] { return ++checks > 1; });
    EXPECT_EQ(session.replies, "{\"ok\":false,\"command\":\"a\",\"error\":\"unknown command\"}\n");
    EXPECT_EQ(session.exitCode, 0);
}

}  // namespace
