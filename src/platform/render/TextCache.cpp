/*
 * Turns a string at a size and weight into a texture, looking in a least-recently-used list first
 * and rendering on a miss. Get and Inked build a key in a shared scratch string, Found moves a hit
 * to the front, and Render goes from white surface through optional inking to a texture, which
 * Keep stores while pushing out the oldest. Texts of digits and a few signs are pasted together
 * from kept glyphs. EndFrame has to run once a frame: it destroys evicted textures and advances
 * the counter that tells a steady ink from a changing one.
 */
#include "platform/render/TextCache.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/Log.h"

namespace platform {

namespace {

// Sizes are set before every use, so one open face per weight serves every size.
constexpr int kOpeningSize = 32;
// Texts of only these characters (numbers, counters, scores) are set from kept glyphs: they
// change often (a block's number at every hit) and need no shaping, and set glyph by glyph
// they come out as SDL_ttf renders them whole without kerning, far cheaper.
constexpr char kGlyphSetCharacters[] = "0123456789 +-/x.,:%";
// Glyphs kept before all are let go and kept afresh.
constexpr std::size_t kGlyphCapacity = 2048;
// A shadow falls this share of the line height below its text, at least a pixel.
constexpr float kShadowDrop = 0.06f;
// Inks not changed for this many frames are forgotten.
constexpr std::uint64_t kInkMemoryFrames = 60;

// Four raw bytes, whatever their values: the colours end the key at a fixed length, so a byte that
// happens to equal a separator or zero cannot confuse two keys.
void AppendColor(std::string& key, SDL_Color color) {
    key += static_cast<char>(color.r);
    key += static_cast<char>(color.g);
    key += static_cast<char>(color.b);
    key += static_cast<char>(color.a);
}

// The glyphs' coverage (the alpha of white text) inked: the shadow `drop` rows down, the text
// over it, both with straight alpha, as two tinted copies blended one after the other would
// leave them.
SDL_Surface* InkCoverage(SDL_Surface* white, const TextInk& ink, int drop) {
    // In ARGB8888 the alpha is the top byte of a 32-bit pixel, which the shifts by 24 below depend
    // on. The caller still owns `white`, and owns the returned surface too.
    SDL_Surface* coverage = SDL_ConvertSurfaceFormat(white, SDL_PIXELFORMAT_ARGB8888, 0);
    if (coverage == nullptr) {
        return nullptr;
    }
    SDL_Surface* inked = SDL_CreateRGBSurfaceWithFormat(0, coverage->w, coverage->h + drop, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (inked == nullptr) {
        SDL_FreeSurface(coverage);
        return nullptr;
    }
    const auto alphaAt = [&](int x, int y) -> float {
        if (y < 0 || y >= coverage->h) {
            return 0.0f;
        }
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(coverage->pixels) + y * coverage->pitch);
        return static_cast<float>(row[x] >> 24) / 255.0f;
    };
    const float textAlpha = static_cast<float>(ink.color.a) / 255.0f;
    const float shadowAlpha = static_cast<float>(ink.shadow.a) / 255.0f;
    for (int y = 0; y < inked->h; ++y) {
        auto* out =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(inked->pixels) + y * inked->pitch);
        for (int x = 0; x < inked->w; ++x) {
            const float text = alphaAt(x, y) * textAlpha;
            // The text hides its share of the shadow. With text at 0.5 over a full shadow, the
            // shadow keeps 1 * (1 - 0.5) = 0.5 and the pixel ends fully opaque.
            const float shadow =
                drop > 0 ? alphaAt(x, y - drop) * shadowAlpha * (1.0f - text) : 0.0f;
            const float alpha = text + shadow;
            if (alpha <= 0.0f) {
                out[x] = 0;
                continue;
            }
            const auto channel = [&](Uint8 textValue, Uint8 shadowValue) {
                // Dividing by the combined alpha turns the weighted sum back into straight colour:
                // white text at 0.5 over black shadow at 0.5 gives 127.5 / 1, stored as 128. The
                // zero alpha skipped above would divide by zero here.
                const float value = (static_cast<float>(textValue) * text +
                                     static_cast<float>(shadowValue) * shadow) /
                                    alpha;
                return static_cast<Uint32>(std::lround(std::clamp(value, 0.0f, 255.0f)));
            };
            out[x] = (static_cast<Uint32>(std::lround(alpha * 255.0f)) << 24) |
                     (channel(ink.color.r, ink.shadow.r) << 16) |
                     (channel(ink.color.g, ink.shadow.g) << 8) | channel(ink.color.b, ink.shadow.b);
        }
    }
    SDL_FreeSurface(coverage);
    return inked;
}

std::string MissingFontMessage(const std::filesystem::path& file) {
    return "font file " + file.string() +
           " is missing (install the fonts-dejavu-core package, or pass other font files)";
}

}  // namespace

TTF_Font* TextCache::OpenFace(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // Taking the error code keeps a failed lookup from throwing; it is then reported as a missing
    // file.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = MissingFontMessage(file);
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), kOpeningSize);
    if (font == nullptr) {
        error = "cannot open font " + file.string() + ": " + TTF_GetError();
        return nullptr;
    }
    // The desktop's SDL_ttf shapes through HarfBuzz, which kerns DejaVu's Latin letters not at
    // all for text of no named script; the web build's SDL_ttf has no HarfBuzz and would kern
    // them from the face's old kerning table. Without kerning both set every text alike.
    TTF_SetFontKerning(font, 0);
    return font;
}

std::unique_ptr<TextCache> TextCache::Create(SDL_Renderer* renderer, std::string& error,
                                             const FontFiles& files, std::size_t capacity) {
    if (renderer == nullptr) {
        error = "text cache: no renderer";
        return nullptr;
    }
    if (TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    TTF_Font* regular = OpenFace(files.regular, error);
    // The bold face is not tried once the regular one has failed, so `error` keeps the first
    // cause. Whatever was opened is closed again before TTF_Quit balances the TTF_Init above.
    TTF_Font* bold = regular != nullptr ? OpenFace(files.bold, error) : nullptr;
    if (regular == nullptr || bold == nullptr) {
        if (regular != nullptr) {
            TTF_CloseFont(regular);
        }
        TTF_Quit();
        return nullptr;
    }
    // A capacity of at least 1 is what lets Keep return a pointer to the entry it has just added:
    // with 0, that entry would be evicted at once. The cache takes over both faces and the duty to
    // call TTF_Quit.
    return std::unique_ptr<TextCache>(
        new TextCache(renderer, regular, bold, std::max<std::size_t>(capacity, 1)));
}

TextCache::TextCache(SDL_Renderer* renderer, TTF_Font* regular, TTF_Font* bold,
                     std::size_t capacity)
    : renderer_(renderer), regular_(regular), bold_(bold), capacity_(capacity) {}

TextCache::~TextCache() {
    // Textures belong to the renderer, so it must outlive the cache. The ones waiting in evicted_
    // are no longer in order_ and need this separate pass; the faces must be closed before SDL_ttf
    // is shut down.
    EndFrame();
    ForgetGlyphs();
    for (Entry& entry : order_) {
        SDL_DestroyTexture(entry.text.texture);
    }
    TTF_CloseFont(regular_);
    TTF_CloseFont(bold_);
    TTF_Quit();
}

TTF_Font* TextCache::FontAt(int pixelSize, bool bold) {
    TTF_Font* font = bold ? bold_ : regular_;
    int& current = bold ? boldSize_ : regularSize_;
    // The face's size is shared state, remembered per weight so that repeated use costs nothing.
    // It starts at 0, which no clamped size equals, so the first use sets it. After a failure it
    // stays unchanged and the next call tries again.
    if (current != pixelSize) {
        if (TTF_SetFontSize(font, pixelSize) != 0) {
            ReportOnce(
                "size" + std::to_string(pixelSize),
                "cannot set the font size " + std::to_string(pixelSize) + ": " + TTF_GetError());
            return nullptr;
        }
        current = pixelSize;
    }
    return font;
}

int TextCache::Ascent(int pixelSize, bool bold) {
    TTF_Font* font = FontAt(std::clamp(pixelSize, kMinimumPixelSize, kMaximumPixelSize), bold);
    return font != nullptr ? TTF_FontAscent(font) : pixelSize;
}

int TextCache::LineHeight(int pixelSize, bool bold) {
    TTF_Font* font = FontAt(std::clamp(pixelSize, kMinimumPixelSize, kMaximumPixelSize), bold);
    return font != nullptr ? TTF_FontHeight(font) : pixelSize;
}

void TextCache::StartKey(std::string_view text, int pixelSize, bool bold, bool inked) {
    keyScratch_.clear();
    // Bold "Score" at 32 becomes B32, a separator, then Score; its inked form starts with b
    // instead. Without the separator, "34" at size 12 and "4" at size 123 would share a key.
    keyScratch_ += inked ? (bold ? 'b' : 'r') : (bold ? 'B' : 'R');
    keyScratch_ += std::to_string(pixelSize);
    keyScratch_ += '\x1f';
    keyScratch_ += text;
}

const TextCache::Text* TextCache::Found() {
    const auto found = entries_.find(keyScratch_);
    if (found == entries_.end()) {
        return nullptr;
    }
    // Splicing relinks the node without moving it, so the iterator in entries_ and pointers to its
    // Text stay valid.
    order_.splice(order_.begin(), order_, found->second);
    return &found->second->text;
}

// The returned pointer lasts only until its entry is evicted, which a later miss can cause, so
// callers should copy the Text. Its texture lives on until EndFrame.
const TextCache::Text* TextCache::Get(std::string_view text, int pixelSize, bool bold) {
    if (text.empty()) {
        return nullptr;
    }
    pixelSize = std::clamp(pixelSize, kMinimumPixelSize, kMaximumPixelSize);
    StartKey(text, pixelSize, bold, false);
    if (const Text* kept = Found()) {
        return kept;
    }
    return Render(keyScratch_, text, pixelSize, bold, nullptr);
}

int TextCache::ShadowDrop(int lineHeight) {
    // A line of 40 pixels drops its shadow by 2.4, rounded to 2; one of 5 would round to 0 and
    // gets the minimum of 1.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(lineHeight) * kShadowDrop)));
}

const TextCache::Text* TextCache::Inked(std::string_view text, int pixelSize, bool bold,
                                        const TextInk& ink) {
    if (text.empty()) {
        return nullptr;
    }
    pixelSize = std::clamp(pixelSize, kMinimumPixelSize, kMaximumPixelSize);
    StartKey(text, pixelSize, bold, true);
    // This must come before the colours are appended: the history is filed under the text alone,
    // and with the ink in the key a new colour would look like a new text instead of a change. An
    // unsettled ink is refused even if its texture is already kept.
    if (!InkSettled(ink)) {
        return nullptr;
    }
    keyScratch_ += '\x1e';
    AppendColor(keyScratch_, ink.color);
    AppendColor(keyScratch_, ink.shadow);
    if (const Text* kept = Found()) {
        return kept;
    }
    return Render(keyScratch_, text, pixelSize, bold, &ink);
}

bool TextCache::InkSettled(const TextInk& ink) {
    InkChurn& churn = inkChurn_[keyScratch_];
    if (churn.ink == ink) {
        // With changes in frames 10, 11 and 12 the streak reaches 3 and the ink is refused. In
        // frame 13 the same ink is still too fresh (12 + 1 is not below 13); in frame 14 the
        // streak falls to 0 and inking resumes.
        if (churn.lastChange + 1 < frame_) {
            churn.streak = 0;  // kept for a whole frame
        }
    } else {
        // Changes within one frame (two labels of one text in two colours) count once.
        if (churn.lastChange + 1 == frame_) {
            ++churn.streak;
        } else if (churn.lastChange != frame_) {
            // The previous change was neither in this frame nor in the one before, so a new streak
            // begins.
            churn.streak = 1;
        }
        churn.ink = ink;
        churn.lastChange = frame_;
    }
    return churn.streak < kInkChurnFrames;
}

const TextCache::Text* TextCache::Render(std::string key, std::string_view text, int pixelSize,
                                         bool bold, const TextInk* ink) {
    if (reported_.contains(key)) {
        return nullptr;  // failed before; do not retry every frame
    }
    TTF_Font* font = FontAt(pixelSize, bold);
    if (font == nullptr) {
        return nullptr;
    }
    const std::string copy(text);  // SDL_ttf wants a terminated string
    SDL_Surface* surface = RenderWhite(font, copy, pixelSize, bold);
    // Counts attempts, including those that yield no surface.
    ++renderCount_;
    if (surface == nullptr) {
        ReportOnce(key, "cannot render the text \"" + copy + "\": " + TTF_GetError());
        return nullptr;
    }
    // The height is taken before inking, so it stays the line height even when the inked surface
    // is taller by the drop.
    Text rendered{nullptr, surface->w, surface->h, TTF_FontAscent(font)};
    if (ink != nullptr) {
        // An invisible shadow gets no extra rows, which would only make the texture taller.
        rendered.drop = ink->shadow.a > 0 ? ShadowDrop(surface->h) : 0;
        SDL_Surface* inked = InkCoverage(surface, *ink, rendered.drop);
        // InkCoverage built its result in a separate surface, so the white one is released here
        // whether or not inking succeeded.
        SDL_FreeSurface(surface);
        surface = inked;
        if (surface == nullptr) {
            ReportOnce(key, "cannot ink the text \"" + copy + "\": " + SDL_GetError());
            return nullptr;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    rendered.texture = texture;
    SDL_FreeSurface(surface);
    if (texture == nullptr) {
        ReportOnce(key, "cannot make a texture of the text \"" + copy + "\": " + SDL_GetError());
        return nullptr;
    }
    if (SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND) != 0) {
        ReportOnce(key, std::string("cannot blend a text texture: ") + SDL_GetError());
    }
    return Keep(std::move(key), rendered);
}

const TextCache::Text* TextCache::Keep(std::string key, const Text& text) {
    // The key is stored twice: in the map to find the entry, and in the list so that eviction can
    // find its way back to the map. It must not be in the map yet, as emplace would then keep the
    // old iterator; callers have looked it up before.
    order_.push_front({key, text});
    entries_.emplace(std::move(key), order_.begin());
    EvictBeyondCapacity();
    return &order_.front().text;
}

SDL_Surface* TextCache::RenderWhite(TTF_Font* font, const std::string& text, int pixelSize,
                                    bool bold) {
    if (SetFromGlyphs(text)) {
        // If a single glyph cannot be had, the whole text falls through to SDL_ttf below.
        if (SDL_Surface* set = SetGlyphs(font, text, pixelSize, bold)) {
            return set;
        }
    }
    // Glyphs the face lacks come out as its empty box: never a failure, never a crash.
    return TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
}

bool TextCache::SetFromGlyphs(std::string_view text) {
    // One other byte rules the whole text out: "12/30" is set from glyphs, "Level 3" is not. Bytes
    // of multi-byte UTF-8 characters are not in the set either.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::string_view(kGlyphSetCharacters).find(c) != std::string_view::npos;
    });
}

const TextCache::Glyph* TextCache::GlyphOf(TTF_Font* font, char character, int pixelSize,
                                           bool bold) {
    // The character takes the low 8 bits, the weight bit 8 and the size the bits above: a bold '7'
    // (55) at size 20 gives 20 * 512 + 256 + 55 = 10551. The face must already be at this size,
    // since the glyph is rendered from it.
    const std::uint32_t key = (static_cast<std::uint32_t>(pixelSize) << 9) | (bold ? 0x100u : 0u) |
                              static_cast<unsigned char>(character);
    if (const auto found = glyphs_.find(key); found != glyphs_.end()) {
        return &found->second;
    }
    if (glyphs_.size() >= kGlyphCapacity) {
        ForgetGlyphs();
    }
    int advance = 0;
    const Uint32 point = static_cast<unsigned char>(character);
    if (TTF_GlyphMetrics32(font, point, nullptr, nullptr, nullptr, nullptr, &advance) != 0) {
        return nullptr;
    }
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, point, SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        return nullptr;
    }
    SDL_Surface* coverage = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (coverage == nullptr) {
        return nullptr;
    }
    return &glyphs_.emplace(key, Glyph{coverage, advance}).first->second;
}

// The glyphs side by side at their advances, as SDL_ttf sets a text without kerning.
SDL_Surface* TextCache::SetGlyphs(TTF_Font* font, std::string_view text, int pixelSize, bool bold) {
    glyphScratch_.clear();
    int width = 0;
    int height = 0;
    for (const char character : text) {
        const Glyph* glyph = GlyphOf(font, character, pixelSize, bold);
        if (glyph == nullptr) {
            return nullptr;
        }
        glyphScratch_.push_back(glyph);
        width += glyph->advance;
        height = std::max(height, glyph->coverage->h);
    }
    SDL_Surface* set = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1),
                                                      32, SDL_PIXELFORMAT_ARGB8888);
    if (set == nullptr) {
        return nullptr;
    }
    // Each pixel is read back below before coverage is added, so the surface has to start at zero.
    SDL_FillRect(set, nullptr, 0);
    int left = 0;
    for (const Glyph* glyph : glyphScratch_) {
        const SDL_Surface* coverage = glyph->coverage;
        for (int y = 0; y < coverage->h; ++y) {
            const auto* from = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(coverage->pixels) + y * coverage->pitch);
            auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(set->pixels) + y * set->pitch);
            // A glyph's picture can be wider than its advance and reach into its neighbour; at the
            // text's right edge the excess is cut off.
            for (int x = 0; x < coverage->w && left + x < set->w; ++x) {
                const Uint32 added = from[x] >> 24;
                const Uint32 there = to[left + x] >> 24;
                // Where glyphs overlap their coverages add up as light would, never past full.
                const Uint32 alpha = added + there - added * there / 255;
                // Two half coverages of 128 give 256 - 64 = 192, and 255 with anything stays 255,
                // so the sum never spills out of its byte.
                to[left + x] = (alpha << 24) | 0x00FFFFFFu;
            }
        }
        left += glyph->advance;
    }
    return set;
}

void TextCache::ForgetGlyphs() {
    for (auto& [key, glyph] : glyphs_) {
        SDL_FreeSurface(glyph.coverage);
    }
    glyphs_.clear();
}

void TextCache::EvictBeyondCapacity() {
    while (order_.size() > capacity_) {
        Entry& oldest = order_.back();
        // The texture is only queued, and the map entry goes before the list node because `oldest`
        // refers into that node.
        evicted_.push_back(oldest.text.texture);
        entries_.erase(oldest.key);
        order_.pop_back();
    }
}

void TextCache::EndFrame() {
    for (SDL_Texture* texture : evicted_) {
        SDL_DestroyTexture(texture);
    }
    evicted_.clear();
    ++frame_;
    if (frame_ % kInkMemoryFrames == 0) {
        std::erase_if(inkChurn_, [this](const auto& entry) {
            // At frame 120 a record last changed in frame 59 goes and one from frame 60 stays.
            // Nothing is lost by it: so old a streak would start over anyway.
            return entry.second.lastChange + kInkMemoryFrames < frame_;
        });
    }
}

void TextCache::ReportOnce(const std::string& key, const std::string& what) {
    // Emplacing succeeds only the first time. For text keys the record also makes Render give up
    // early, so reporting a failure is what stops the retries.
    if (reported_.emplace(key, true).second) {
        Log::Line("Text: " + what);
    }
}

}  // namespace platform
