/*
 * Checks the PNG writer through the files it leaves on disk, without decoding a picture. One test
 * reads a written file back and looks at its signature and header fields; the other makes writing
 * fail twice and expects a reason and no file. Both work in a temporary folder of their own.
 */
#include "platform/render/PngWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/TempPrefs.h"

namespace platform {
namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes 0, 0, 0, 7 give 7. The caller must make sure that four bytes exist from the given
// offset.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

TEST(PngWriterTest, WritesAPngOfTheGivenSize) {
    test_support::TempDir dir;
    const int width = 7, height = 3;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 200);
    std::string error;
    const std::filesystem::path file = dir.Path() / "shot.png";
    ASSERT_TRUE(WritePng(file, width, height, rgba, width * 4, error)) << error;
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    // The signature takes 8 bytes and the IHDR chunk 25, so anything longer than 33 makes the
    // offsets below valid.
    ASSERT_GT(bytes.size(), 33u);
    const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes.begin()));
    // The chunk's type follows the 8-byte signature and a 4-byte length; width and height come
    // next, at 16 and 20.
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(BigEndian(bytes, 16), 7u);
    EXPECT_EQ(BigEndian(bytes, 20), 3u);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "shot.png.partial"));
}

TEST(PngWriterTest, SaysWhyAndLeavesNothingBehindOnFailure) {
    test_support::TempDir dir;
    std::vector<std::uint8_t> rgba(16, 0);
    std::string error;
    const std::filesystem::path missingFolder = dir.Path() / "no" / "such" / "shot.png";
    EXPECT_FALSE(WritePng(missingFolder, 2, 2, rgba, 8, error));
    EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(missingFolder));

    error.clear();
    // 4 x 4 pixels need 64 bytes, but only 16 are given.
    EXPECT_FALSE(WritePng(dir.Path() / "short.png", 4, 4, rgba, 16, error));  // too few pixels
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "short.png"));
}

}  // namespace
}  // namespace platform
