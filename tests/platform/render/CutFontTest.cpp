// The web build ships the two faces cut to the characters the game can show
// (browser/font-characters.py). Every text the game can show must still be drawable with them,
// and drawn exactly as with the whole faces the desktop uses.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/render/TextCache.h"

namespace {

namespace fs = std::filesystem;

// SetUp gives both faces this one size, because text drawn at different sizes could never match
// pixel for pixel.
constexpr int kPixelSize = 40;

// Every key and string of the content and language files: a superset of their texts on screen.
void CollectStrings(const nlohmann::json& value, std::vector<std::string>& texts) {
    // Numbers, booleans and nulls match none of the three branches and add nothing; the digits
    // come from the ASCII text added later. For example {"a": ["b", 3]} gives "a" and "b".
    if (value.is_string()) {
        texts.push_back(value.get<std::string>());
    } else if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            texts.push_back(key);
            CollectStrings(item, texts);
        }
    } else if (value.is_array()) {
        for (const auto& item : value) {
            CollectStrings(item, texts);
        }
    }
}

// The iteration does not enter subfolders. A missing folder or malformed JSON throws, which fails
// the calling test instead of quietly shrinking the set of texts.
std::vector<std::string> TextsTheGameCanShow() {
    std::vector<std::string> texts;
    for (const char* folder : {"content", "strings"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(SKYVOLLEY_ASSETS_DIR) / folder)) {
            if (entry.path().extension() == ".json") {
                std::ifstream file(entry.path());
                CollectStrings(nlohmann::json::parse(file), texts);
            }
        }
    }
    // The game's and the runner's fixed texts and every number are printable ASCII.
    std::string ascii;
    // Runs from 32 to 126. The last increment gives 127, which still fits a signed char, so the
    // loop ends.
    for (char c = ' '; c <= '~'; ++c) {
        ascii += c;
    }
    texts.push_back(ascii);
    // The Turkish alphabet in both cases, with dotted and dotless i as separate letters.
    texts.push_back("ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ abcçdefgğhıijklmnoöprsştuüvyz");
    return texts;
}

// The code points of a UTF-8 text, through SDL's own decoder as SDL_ttf uses it.
std::vector<Uint32> CodePoints(const std::string& text) {
    std::vector<Uint32> points;
    // The added byte takes in the terminating zero, so the converted text ends in a zero code
    // point that stops the loop. An empty text therefore gives no points.
    char* converted = SDL_iconv_string("UTF-32LE", "UTF-8", text.c_str(), text.size() + 1);
    for (const char* at = converted; at != nullptr; at += 4) {
        Uint32 point = 0;
        // Copied rather than read through a cast pointer, since the buffer is plain chars. Zero is
        // the same in either byte order, so it can be tested before the swap.
        std::memcpy(&point, at, 4);
        if (point == 0) {
            break;
        }
        points.push_back(SDL_SwapLE32(point));
    }
    SDL_free(converted);
    return points;
}

struct FontCloser {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using Font = std::unique_ptr<TTF_Font, FontCloser>;

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// Rows are compared one at a time because the pitch may be larger than the visible row: a row 10
// pixels wide at 4 bytes compares 40 bytes and ignores any padding after them.
bool SamePixels(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h || a.format->format != b.format->format) {
        return false;
    }
    const int rowBytes = a.w * a.format->BytesPerPixel;
    for (int row = 0; row < a.h; ++row) {
        if (std::memcmp(static_cast<const Uint8*>(a.pixels) + row * a.pitch,
                        static_cast<const Uint8*>(b.pixels) + row * b.pitch, rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

// The parameter is a face's file name without folder or extension; the same name is opened in both
// font folders.
class CutFontTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        const std::string face = std::string("/") + GetParam() + ".ttf";
        std::string error;
        cut.reset(platform::TextCache::OpenFace(SKYVOLLEY_CUT_FONTS_DIR + face, error));
        // Fatal, because the tests use both fonts without checking them. A fatal failure here
        // makes the framework skip the test body but still run TearDown.
        ASSERT_NE(cut, nullptr) << error;
        whole.reset(platform::TextCache::OpenFace(SKYVOLLEY_SYSTEM_FONTS_DIR + face, error));
        ASSERT_NE(whole, nullptr) << error;
        for (TTF_Font* font : {cut.get(), whole.get()}) {
            ASSERT_EQ(TTF_SetFontSize(font, kPixelSize), 0) << TTF_GetError();
        }
    }
    void TearDown() override {
        // The fonts must be closed while SDL_ttf is still running. Left to the members'
        // destructors, they would be closed after TTF_Quit.
        cut.reset();
        whole.reset();
        TTF_Quit();
    }

    Font cut;
    Font whole;
};

TEST_P(CutFontTest, HasAGlyphForEveryCharacterTheGameCanShow) {
    for (const std::string& text : TextsTheGameCanShow()) {
        for (const Uint32 point : CodePoints(text)) {
            // Does not stop at the first failure, so one run lists every missing character with a
            // text that needs it.
            EXPECT_TRUE(TTF_GlyphIsProvided32(cut.get(), point))
                << "U+" << std::hex << point << " of \"" << text << "\"";
        }
    }
}

TEST_P(CutFontTest, DrawsEveryTextAsTheWholeFaceDoes) {
    for (const std::string& text : TextsTheGameCanShow()) {
        // SDL_ttf returns no surface for text of zero width, which the assertions below would take
        // for a failure.
        if (text.empty()) {
            continue;
        }
        const SDL_Color white{255, 255, 255, 255};
        const Surface fromCut(TTF_RenderUTF8_Blended(cut.get(), text.c_str(), white));
        const Surface fromWhole(TTF_RenderUTF8_Blended(whole.get(), text.c_str(), white));
        ASSERT_NE(fromCut, nullptr) << TTF_GetError();
        ASSERT_NE(fromWhole, nullptr) << TTF_GetError();
        EXPECT_TRUE(SamePixels(*fromCut, *fromWhole)) << "\"" << text << "\"";
    }
    EXPECT_EQ(TTF_FontHeight(cut.get()), TTF_FontHeight(whole.get()));
    EXPECT_EQ(TTF_FontAscent(cut.get()), TTF_FontAscent(whole.get()));
}

// The cut is real, and the checks above can fail: scripts the game never writes are gone.
TEST_P(CutFontTest, LeavesOutWhatTheGameNeverShows) {
    for (const Uint32 point : {0x0416u /* Cyrillic Zhe */, 0x05D0u /* Hebrew Alef */}) {
        // If the whole face lacked the character too, its absence from the cut would prove
        // nothing.
        EXPECT_TRUE(TTF_GlyphIsProvided32(whole.get(), point)) << std::hex << point;
        EXPECT_FALSE(TTF_GlyphIsProvided32(cut.get(), point)) << std::hex << point;
    }
    EXPECT_LT(
        fs::file_size(std::string(SKYVOLLEY_CUT_FONTS_DIR) + "/" + GetParam() + ".ttf"),
        fs::file_size(std::string(SKYVOLLEY_SYSTEM_FONTS_DIR) + "/" + GetParam() + ".ttf") / 5);
}

INSTANTIATE_TEST_SUITE_P(Faces, CutFontTest, ::testing::Values("DejaVuSans", "DejaVuSans-Bold"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "DejaVuSans-Bold" becomes "DejaVuSansBold".
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
