/*
 * Runs TextCache on an offscreen SDL renderer and checks both its bookkeeping and its pixels. The
 * bookkeeping tests compare returned pointers and the render count to tell a kept text from a new
 * rendering. The pixel tests draw the same text in two ways and compare the bytes read back. A
 * cache makes its textures with the target's renderer, so the target is created first in every
 * test and destroyed last.
 */
#include "platform/render/TextCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/OffscreenTarget.h"

namespace platform {
namespace {

class TextCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        target = OffscreenTarget::Create(64, 64, error);
        ASSERT_NE(target, nullptr) << error;
        // The braces take the default fonts; the 3 is the capacity, small enough for a fourth text
        // to push one out.
        cache = TextCache::Create(target->renderer(), error, {}, 3);
        ASSERT_NE(cache, nullptr) << error;
    }

    // Declared before the cache because members are destroyed in reverse order: the textures go
    // while their renderer still exists.
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<TextCache> cache;
};

TEST_F(TextCacheTest, RendersEachDistinctLabelOnce) {
    const TextCache::Text* first = cache->Get("Score 120", 40, true);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->width, 0);
    EXPECT_GT(first->height, 0);
    // The same pointer means the kept entry was handed back, not an equal copy.
    EXPECT_EQ(cache->Get("Score 120", 40, true), first);
    EXPECT_EQ(cache->renderCount(), 1u);

    // Another size or weight is another picture.
    cache->Get("Score 120", 41, true);
    cache->Get("Score 120", 40, false);
    EXPECT_EQ(cache->renderCount(), 3u);
    EXPECT_EQ(cache->size(), 3u);
}

TEST_F(TextCacheTest, LetsTheLeastRecentlyUsedGoBeyondItsCapacity) {
    cache->Get("a", 20, false);
    cache->Get("b", 20, false);
    cache->Get("c", 20, false);
    cache->Get("a", 20, false);  // "b" is now the oldest
    cache->Get("d", 20, false);
    EXPECT_EQ(cache->size(), 3u);
    // The three lookups that follow must all be hits and leave this count alone. Only "b", pushed
    // out by "d", has to be rendered again, which adds exactly one.
    const std::size_t renders = cache->renderCount();
    cache->Get("a", 20, false);
    cache->Get("c", 20, false);
    cache->Get("d", 20, false);
    EXPECT_EQ(cache->renderCount(), renders);
    cache->Get("b", 20, false);
    EXPECT_EQ(cache->renderCount(), renders + 1);
    cache->EndFrame();
}

TEST_F(TextCacheTest, NeverFailsHardOnOddText) {
    EXPECT_EQ(cache->Get("", 30, false), nullptr);
    // Glyphs the face lacks and broken UTF-8 must not crash; whatever comes back is usable.
    cache->Get("\xF0\x9F\x8E\xAE \xE4\xB8\xAD", 30, false);
    cache->Get("\xC3\x28 bad", 30, false);
    // Absurd sizes are brought within the bounds.
    const TextCache::Text* huge = cache->Get("X", 100000, false);
    ASSERT_NE(huge, nullptr);
    // A line of text is taller than its nominal font size, hence the factor of two.
    EXPECT_LE(huge->height, TextCache::kMaximumPixelSize * 2);
}

// The inked texture, copied once, leaves what the white one left tinted twice: the shadow a
// few rows down, then the text over it.
TEST(TextInkTest, InkedTextLooksLikeTheTintedCopiesItReplaces) {
    constexpr int kWidth = 160;
    constexpr int kHeight = 60;
    const TextInk ink{{250, 210, 40, 255}, {0, 0, 12, 102}};
    // Each run gets its own target and cache, so colour settings left on a texture cannot reach
    // the other run. An ASSERT in here returns only from the lambda, which is why the sizes are
    // compared before the bytes are indexed.
    const auto draw = [&](bool inked, std::vector<std::uint8_t>& pixels) {
        std::string error;
        auto target = OffscreenTarget::Create(kWidth, kHeight, error);
        ASSERT_NE(target, nullptr) << error;
        auto cache = TextCache::Create(target->renderer(), error);
        ASSERT_NE(cache, nullptr) << error;
        SDL_Renderer* renderer = target->renderer();
        SDL_SetRenderDrawColor(renderer, 40, 120, 200, 255);
        SDL_RenderClear(renderer);
        if (inked) {
            const TextCache::Text* text = cache->Inked("Best 987", 36, true, ink);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->drop, TextCache::ShadowDrop(text->height));
            // The inked texture holds the shadow too, so it is drop rows taller than the text
            // height reported with it. Leaving the drop out would squash the picture.
            const SDL_Rect dest{4, 4, text->width, text->height + text->drop};
            ASSERT_EQ(SDL_RenderCopy(renderer, text->texture, nullptr, &dest), 0);
        } else {
            const TextCache::Text* text = cache->Get("Best 987", 36, true);
            ASSERT_NE(text, nullptr);
            const int drop = TextCache::ShadowDrop(text->height);
            const SDL_Rect shadow{4, 4 + drop, text->width, text->height};
            // Colour and alpha modulation stay set on the texture, so each copy needs its own pair
            // set beforehand. The shadow is copied first so that the text lands on top of it.
            SDL_SetTextureColorMod(text->texture, ink.shadow.r, ink.shadow.g, ink.shadow.b);
            SDL_SetTextureAlphaMod(text->texture, ink.shadow.a);
            ASSERT_EQ(SDL_RenderCopy(renderer, text->texture, nullptr, &shadow), 0);
            const SDL_Rect dest{4, 4, text->width, text->height};
            SDL_SetTextureColorMod(text->texture, ink.color.r, ink.color.g, ink.color.b);
            SDL_SetTextureAlphaMod(text->texture, ink.color.a);
            ASSERT_EQ(SDL_RenderCopy(renderer, text->texture, nullptr, &dest), 0);
        }
        ASSERT_TRUE(target->ReadPixels(pixels, error)) << error;
    };
    std::vector<std::uint8_t> tinted;
    std::vector<std::uint8_t> inked;
    draw(false, tinted);
    draw(true, inked);
    ASSERT_EQ(tinted.size(), inked.size());
    int worst = 0;
    std::size_t inkedPixels = 0;
    for (std::size_t i = 0; i < tinted.size(); ++i) {
        worst = std::max(worst, std::abs(int{tinted[i]} - int{inked[i]}));
        // Every fourth byte is red. The glyphs bring 250 there and the background only 40, so the
        // limit of 200 counts solid text and leaves out background and shadow.
        inkedPixels += i % 4 == 0 && inked[i] > 200 ? 1 : 0;  // the yellow glyphs
    }
    // One blend and two blends round differently, so a channel may differ by up to 3 of 255. The
    // pixel count below keeps two blank pictures from passing as equal.
    EXPECT_LE(worst, 3);
    EXPECT_GT(inkedPixels, 100u);
}

// Numbers are set from kept glyphs: they must come out as SDL_ttf renders them whole.
TEST(TextGlyphsTest, NumbersSetFromGlyphsMatchTheWholeRendering) {
    std::string error;
    auto target = OffscreenTarget::Create(400, 160, error);
    ASSERT_NE(target, nullptr) << error;
    auto cache = TextCache::Create(target->renderer(), error);
    ASSERT_NE(cache, nullptr) << error;
    // Default paths, the same faces the cache was created with, so both sides render from the same
    // fonts.
    const FontFiles files;
    for (const bool bold : {false, true}) {
        TTF_Font* font = TTF_OpenFont((bold ? files.bold : files.regular).c_str(), 32);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        // Kerning shifts particular pairs of letters. The reference is rendered without it, to
        // compare with text set one glyph at a time.
        TTF_SetFontKerning(font, 0);
        for (const int size : {11, 21, 42, 84}) {
            ASSERT_EQ(TTF_SetFontSize(font, size), 0);
            for (const char* text : {"7", "120", "999", "0 / 1", "+25", "x2", "1,234"}) {
                SCOPED_TRACE(std::string(text) + " at " + std::to_string(size));
                SDL_Surface* whole = TTF_RenderUTF8_Blended(font, text, {255, 255, 255, 255});
                ASSERT_NE(whole, nullptr);
                SDL_Texture* expected = SDL_CreateTextureFromSurface(target->renderer(), whole);
                const TextCache::Text* set = cache->Get(text, size, bold);
                ASSERT_NE(set, nullptr);
                EXPECT_EQ(set->width, whole->w);
                EXPECT_EQ(set->height, whole->h);
                // Draws a texture over opaque black and returns the bytes, so both pictures pass
                // through the same blending. It uses EXPECT because a fatal ASSERT cannot be used
                // in a function that returns a value.
                const auto drawn = [&](SDL_Texture* texture, int w, int h) {
                    SDL_SetRenderDrawColor(target->renderer(), 0, 0, 0, 255);
                    SDL_RenderClear(target->renderer());
                    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                    const SDL_Rect dest{0, 0, w, h};
                    SDL_RenderCopy(target->renderer(), texture, nullptr, &dest);
                    std::vector<std::uint8_t> pixels;
                    EXPECT_TRUE(target->ReadPixels(pixels, error)) << error;
                    return pixels;
                };
                // Compared byte for byte with no tolerance: a glyph one pixel off fails.
                EXPECT_EQ(drawn(set->texture, set->width, set->height),
                          drawn(expected, whole->w, whole->h));
                // The reference texture and surface belong to the test. The text from Get belongs
                // to the cache and must not be destroyed here.
                SDL_DestroyTexture(expected);
                SDL_FreeSurface(whole);
            }
        }
        TTF_CloseFont(font);
    }
}

TEST_F(TextCacheTest, InksEachColourOnceAndLeavesAnInkThatKeepsChangingToTheTint) {
    const TextInk red{{255, 0, 0, 255}, {}};
    const TextInk blue{{0, 0, 255, 255}, {}};
    const TextCache::Text* first = cache->Inked("12", 20, false, red);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->Inked("12", 20, false, red), first);
    EXPECT_EQ(cache->renderCount(), 1u);
    // EndFrame marks the frame boundary; the pulse below asks for one colour between each two of
    // them.
    cache->EndFrame();

    // A pulse: a new colour every frame.
    int inkedFrames = 0;
    for (int frame = 0; frame < 6; ++frame) {
        // Frames 0, 2 and 4 ask for blue and 1, 3 and 5 for red, so each asks for another colour
        // than the one before. A null answer means no inked texture was made, and the caller has
        // to tint the plain one.
        inkedFrames += cache->Inked("12", 20, false, frame % 2 == 0 ? blue : red) != nullptr;
        cache->EndFrame();
    }
    EXPECT_LT(inkedFrames, TextCache::kInkChurnFrames);
    // Once it holds a colour for a frame it is inked again.
    cache->Inked("12", 20, false, red);
    cache->EndFrame();
    EXPECT_NE(cache->Inked("12", 20, false, red), nullptr);
}

TEST(TextCacheFontsTest, NamesTheMissingFontAndItsPackage) {
    std::string error;
    auto target = OffscreenTarget::Create(8, 8, error);
    ASSERT_NE(target, nullptr) << error;
    FontFiles fonts;
    // Only the bold path is replaced, so a single missing face is enough to make Create fail.
    fonts.bold = "/nonexistent/DejaVuSans-Bold.ttf";
    EXPECT_EQ(TextCache::Create(target->renderer(), error, fonts), nullptr);
    EXPECT_NE(error.find("/nonexistent/DejaVuSans-Bold.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
