#include "platform/render/TextCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/OffscreenTarget.h"

namespace platform {
namespace {

class TextCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        target = OffscreenTarget::Create(64, 64, error);
        ASSERT_NE(target, nullptr) << error;
        cache = TextCache::Create(target->renderer(), error, {}, 3);
        ASSERT_NE(cache, nullptr) << error;
    }

    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<TextCache> cache;
};

TEST_F(TextCacheTest, RendersEachDistinctLabelOnce) {
    const TextCache::Text* first = cache->Get("Score 120", 40, true);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->width, 0);
    EXPECT_GT(first->height, 0);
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
    EXPECT_LE(huge->height, TextCache::kMaximumPixelSize * 2);
}

TEST(TextCacheFontsTest, NamesTheMissingFontAndItsPackage) {
    std::string error;
    auto target = OffscreenTarget::Create(8, 8, error);
    ASSERT_NE(target, nullptr) << error;
    FontFiles fonts;
    fonts.bold = "/nonexistent/DejaVuSans-Bold.ttf";
    EXPECT_EQ(TextCache::Create(target->renderer(), error, fonts), nullptr);
    EXPECT_NE(error.find("/nonexistent/DejaVuSans-Bold.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
