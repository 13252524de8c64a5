#include "platform/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/TempPrefs.h"

namespace {

using platform::Log;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LogTest, LinesGoToTheSinkAndAreAppendedToTheFileWhileOpen) {
    test_support::TempDir dir;
    std::vector<std::string> seen;
    Log::SetSink([&seen](std::string_view line) { seen.emplace_back(line); });
    Log::SetStderrEnabled(false);

    ASSERT_TRUE(Log::Open(dir.Path()));
    Log::Line("first");
    Log::Close();
    Log::Line("not in the file");
    ASSERT_TRUE(Log::Open(dir.Path()));
    Log::Line("second");
    Log::Close();

    Log::SetStderrEnabled(true);
    Log::SetSink({});
    EXPECT_EQ(ReadText(dir.Path() / "skyvolley.log"), "first\nsecond\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "not in the file", "second"}));
}

TEST(LogTest, OpenInAMissingFolderFailsAndLoggingGoesOn) {
    test_support::TempDir dir;
    EXPECT_FALSE(Log::Open(dir.Path() / "missing"));
    std::vector<std::string> seen;
    Log::SetSink([&seen](std::string_view line) { seen.emplace_back(line); });
    Log::Line("still logged");
    Log::SetSink({});
    EXPECT_EQ(seen, std::vector<std::string>{"still logged"});
}

}  // namespace
