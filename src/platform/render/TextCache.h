#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// The two faces every text is set in.
struct FontFiles {
    std::filesystem::path regular = SKYVOLLEY_FONTS_DIR "/DejaVuSans.ttf";
    std::filesystem::path bold = SKYVOLLEY_FONTS_DIR "/DejaVuSans-Bold.ttf";
};

// How a text is inked: the colour of its glyphs and of its drop shadow (alpha 0 for none), as
// they reach the screen.
struct TextInk {
    SDL_Color color{255, 255, 255, 255};
    SDL_Color shadow{0, 0, 0, 0};

    bool operator==(const TextInk& other) const {
        const auto same = [](SDL_Color a, SDL_Color b) {
            return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        };
        return same(color, other.color) && same(shadow, other.shadow);
    }
};

// Renders each distinct text once and keeps its texture: the key is the text, the pixel size
// and the weight. Plain textures are white, to be coloured and faded as they are drawn. Inked
// ones carry their colour and shadow, so that drawing them is a plain copy: the software
// renderer copies a tinted texture about ten times slower than an untinted one. The least
// recently used textures beyond the capacity are let go; they are destroyed only at the next
// frame's start, since the current frame's batch may still use them.
class TextCache {
  public:
    static constexpr std::size_t kDefaultCapacity = 384;
    static constexpr int kMinimumPixelSize = 4;
    static constexpr int kMaximumPixelSize = 512;

    struct Text {
        SDL_Texture* texture = nullptr;
        int width = 0;   // pixels
        int height = 0;  // pixels: the font's line height
        int ascent = 0;  // pixels from the top to the baseline
        // Rows of shadow below the line in an inked texture (its height is height + drop).
        int drop = 0;
    };
    // An inked text whose colour changes this many frames in a row (a pulse, a fade) is left
    // to the plain texture and a tint, rather than rendered again every frame.
    static constexpr int kInkChurnFrames = 3;

    // Opens both faces; on failure returns nothing and says why (a missing font names the
    // file and the package that brings it).
    static std::unique_ptr<TextCache> Create(SDL_Renderer* renderer, std::string& error,
                                             const FontFiles& files = {},
                                             std::size_t capacity = kDefaultCapacity);
    // Opens one face set up as the game sets every text (SDL_ttf must be started); on failure
    // returns nullptr and says why.
    static TTF_Font* OpenFace(const std::filesystem::path& file, std::string& error);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The rendered text, or nullptr for an empty text or one that cannot be rendered (said
    // once in the debug log). Pixel sizes are kept within the bounds above.
    const Text* Get(std::string_view text, int pixelSize, bool bold);
    // The text rendered in its ink, its shadow dropped below it by a share of the line; nullptr
    // when it cannot be rendered or its ink keeps changing (then draw the plain one tinted).
    const Text* Inked(std::string_view text, int pixelSize, bool bold, const TextInk& ink);
    // How far an inked text's shadow falls below it, in pixels, for a line of this height.
    static int ShadowDrop(int lineHeight);
    // Line metrics of a face at a size, without rendering anything.
    int Ascent(int pixelSize, bool bold);
    int LineHeight(int pixelSize, bool bold);

    // Destroys what was evicted during the last frame; call once the frame has been sent.
    void EndFrame();

    std::size_t size() const { return entries_.size(); }
    std::size_t capacity() const { return capacity_; }
    // How many times a text was actually rendered (not found in the cache).
    std::size_t renderCount() const { return renderCount_; }

  private:
    struct Entry {
        std::string key;
        Text text;
    };
    using Order = std::list<Entry>;

    TextCache(SDL_Renderer* renderer, TTF_Font* regular, TTF_Font* bold, std::size_t capacity);
    TTF_Font* FontAt(int pixelSize, bool bold);
    const Text* Render(std::string key, std::string_view text, int pixelSize, bool bold,
                       const TextInk* ink);
    // keyScratch_ names the text (the inked ones apart from the plain), without the ink.
    void StartKey(std::string_view text, int pixelSize, bool bold, bool inked);
    // The text keyScratch_ names, if kept, now the most recently used.
    const Text* Found();
    const Text* Keep(std::string key, const Text& text);
    // The text in white, its coverage in the alpha.
    SDL_Surface* RenderWhite(TTF_Font* font, const std::string& text, int pixelSize, bool bold);
    struct Glyph {
        SDL_Surface* coverage = nullptr;  // white, owned
        int advance = 0;
    };
    static bool SetFromGlyphs(std::string_view text);
    const Glyph* GlyphOf(TTF_Font* font, char character, int pixelSize, bool bold);
    SDL_Surface* SetGlyphs(TTF_Font* font, std::string_view text, int pixelSize, bool bold);
    void ForgetGlyphs();
    // Whether the ink of this text (keyScratch_ up to the ink) settled; counts a change.
    bool InkSettled(const TextInk& ink);
    void EvictBeyondCapacity();
    void ReportOnce(const std::string& key, const std::string& what);

    SDL_Renderer* renderer_;
    TTF_Font* regular_;
    TTF_Font* bold_;
    int regularSize_ = 0;
    int boldSize_ = 0;
    std::size_t capacity_;
    Order order_;  // most recently used first
    std::unordered_map<std::string, Order::iterator> entries_;
    std::vector<SDL_Texture*> evicted_;
    std::unordered_map<std::string, bool> reported_;
    std::size_t renderCount_ = 0;
    std::string keyScratch_;
    struct InkChurn {
        TextInk ink;
        std::uint64_t lastChange = 0;
        int streak = 0;
    };
    std::unordered_map<std::string, InkChurn> inkChurn_;
    std::uint64_t frame_ = 1;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
    std::vector<const Glyph*> glyphScratch_;
};

}  // namespace platform
