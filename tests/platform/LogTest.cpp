/*
 * Tests the process-wide log: a line reaches the sink with or without an open file, and is added
 * to the file while one is open. The tests write into a temporary folder and read the files back
 * after closing them or after a rotation. Sink, stderr switch and open file are shared state, so
 * the tests put back what they change.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/TempPrefs.h"

namespace {

using platform::Log;

// A file that can't be opened reads as an empty string.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LogTest, LinesGoToTheSinkAndAreAppendedToTheFileWhileOpen) {
    test_support::TempDir dir;
    std::vector<std::string> seen;
    Log::SetSink([&seen](std::string_view line) { seen.emplace_back(line); });
    Log::SetStderrEnabled(false);

    ASSERT_TRUE(Log::Open(dir.Path() / "game.log"));
    Log::Line("first");
    Log::Close();
    Log::Line("not in the file");
    // Opening the same path again must append; truncating would lose "first".
    ASSERT_TRUE(Log::Open(dir.Path() / "game.log"));
    Log::Line("second");
    Log::Close();

    Log::SetStderrEnabled(true);
    // The sink refers to the local vector, so it is removed before that vector goes away.
    Log::SetSink({});
    EXPECT_EQ(ReadText(dir.Path() / "game.log"), "first\nsecond\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "not in the file", "second"}));
}

TEST(LogTest, OpenInAMissingFolderFailsAndLoggingGoesOn) {
    test_support::TempDir dir;
    EXPECT_FALSE(Log::Open(dir.Path() / "missing" / "game.log"));
    std::vector<std::string> seen;
    Log::SetSink([&seen](std::string_view line) { seen.emplace_back(line); });
    Log::Line("still logged");
    Log::SetSink({});
    EXPECT_EQ(seen, std::vector<std::string>{"still logged"});
}

}  // namespace

namespace {

TEST(LogTest, RotatesAtItsSizeKeepingOneOldCopy) {
    test_support::TempDir dir;
    Log::SetStderrEnabled(false);
    const std::filesystem::path file = dir.Path() / "game.log";
    const std::filesystem::path old = dir.Path() / "game.log.1";
    // A log left from an earlier session counts towards the size.
    std::ofstream(file) << std::string(Log::kRotateBytes - 100, 'e') << '\n';
    // With its newline this makes 1000 bytes. The file starts 99 bytes below the limit, the 24
    // bytes of the next line leave 75, and this line crosses it.
    const std::string line(999, 'x');

    ASSERT_TRUE(Log::Open(file));
    Log::Line("last of the old session");
    Log::Line(line);
    // Rotation comes after the write, so the line that crosses the limit ends the old copy and the
    // new file starts empty.
    EXPECT_TRUE(ReadText(old).ends_with("last of the old session\n" + line + "\n"));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    // Three more rotations: still one old copy, and neither file past the size.
    for (std::uintmax_t written = 0; written < 3 * Log::kRotateBytes; written += line.size() + 1) {
        Log::Line(line);
    }
    Log::Line("newest");
    Log::Close();
    Log::SetStderrEnabled(true);

    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 2u);
    EXPECT_LT(std::filesystem::file_size(file), Log::kRotateBytes);
    // A line is never split: a file one byte short of the limit can still take 1000 bytes, ending
    // 999 past it, which is the length of the line.
    EXPECT_LE(std::filesystem::file_size(old), Log::kRotateBytes + line.size());
    EXPECT_TRUE(ReadText(file).ends_with("newest\n"));
}

}  // namespace
