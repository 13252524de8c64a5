/*
 * Lays out runs of styled text in a rect and draws them through the renderer, using textures from
 * the text cache. DrawRuns first measures the runs as whole pieces on one line; if they contain a
 * line break or are too wide, it splits them into words and breaks these into lines. DrawLines
 * then aligns the block, draws the plate and places the pieces on shared baselines. Pieces, lines
 * and the current shadow are members refilled by each draw call, and the shadow must be set before
 * pieces are added, because it goes into their ink.
 */
#include "platform/render/TextPainter.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Text smaller than this many output pixels cannot be read; it is left out.
constexpr float kSmallestReadablePixels = 3.0f;
// Below this size hinting and whole-pixel advances make text wider than its share of the
// label, so a shrinking label would break its line. Such text is rendered at this size and
// drawn scaled down, which keeps the layout in proportion at every scale.
constexpr int kSmallestRenderedPixels = 10;
// A plate reaches this far past the text, as shares of the first line's height: wide enough
// at the ends for its round caps, close above and below.
constexpr float kPlateSidePadding = 0.45f;
constexpr float kPlateEndPadding = 0.08f;

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

int TextPainter::PixelSize(float fontSize) const {
    // At a scale of 1.5 a font size of 20 is rendered at 30 pixels, while a size of 4 would come
    // to 6 and is raised to 10.
    return std::max(static_cast<int>(std::lround(fontSize * renderer_.PixelScale())),
                    kSmallestRenderedPixels);
}

float TextPainter::LocalUnitsPerRenderedPixel(float fontSize) const {
    const float wanted = fontSize * renderer_.PixelScale();
    const float rendered = static_cast<float>(PixelSize(fontSize));
    // Text rendered at its own size maps a pixel onto an output pixel; text rendered at the
    // floor size is shrunk by the share it was enlarged.
    const float shrink = rendered > std::lround(wanted) ? wanted / rendered : 1.0f;
    // For size 4 at scale 1.5 the shrink is 6 / 10 = 0.6 and a rendered pixel measures 0.6 / 1.5 =
    // 0.4 units, so 10 pixels again span 4 units. The comparison is with the rounded size, so that
    // rounding 29.6 up to 30 does not count as enlarging.
    return shrink / renderer_.PixelScale();
}

TextInk TextPainter::InkOf(Color color) const {
    TextInk ink;
    ink.color = renderer_.Ink(color);
    if (shadow_.a > 0.0f) {
        // The shadow fades with its text: a shadow alpha of 0.5 under text at 0.5 becomes 0.25.
        ink.shadow = renderer_.Ink(WithAlpha(shadow_, shadow_.a * color.a));
    }
    return ink;
}

bool TextPainter::AddPiece(std::string_view text, const TextStyle& style, float spaceBefore) {
    if (style.fontSize * renderer_.PixelScale() < kSmallestReadablePixels) {
        return false;
    }
    const int size = PixelSize(style.fontSize);
    // The inked texture is tried first; when its ink keeps changing, the white one is taken and
    // tinted at drawing. The flag stored with the piece tells DrawPiece which of the two it holds.
    const TextCache::Text* rendered = cache_.Inked(text, size, style.bold, InkOf(style.color));
    const bool inked = rendered != nullptr;
    if (!inked) {
        rendered = cache_.Get(text, size, style.bold);
    }
    if (rendered == nullptr) {
        return false;
    }
    const float unit = LocalUnitsPerRenderedPixel(style.fontSize);
    // The cache's record is copied because later lookups may evict it. Its texture survives until
    // the cache's EndFrame, so the pieces have to be drawn before that.
    pieces_.push_back({*rendered, true, inked, style.color,
                       static_cast<float>(rendered->width) * unit,
                       static_cast<float>(rendered->height) * unit,
                       static_cast<float>(rendered->ascent) * unit, spaceBefore});
    return true;
}

// Words of a run, each its own piece, with the width of the space before it remembered so
// that lines can break there. A space at the end of one run separates it from the next.
void TextPainter::AddWords(const TextRun& run, bool& spaceCarried) {
    const TextCache::Text* space = cache_.Get(" ", PixelSize(run.style.fontSize), run.style.bold);
    // If the space cannot be rendered, 0.3 of the font size stands in: 6 units at size 20.
    const float spaceWidth = space != nullptr ? static_cast<float>(space->width) *
                                                    LocalUnitsPerRenderedPixel(run.style.fontSize)
                                              : run.style.fontSize * 0.3f;
    std::string_view rest = run.text;
    while (!rest.empty()) {
        if (rest.front() == '\n') {
            pieces_.push_back({});  // a piece without text breaks the line
            spaceCarried = false;
            rest.remove_prefix(1);
            continue;
        }
        if (IsSpace(rest.front())) {
            // Several spaces in a row count as one. The flag outlives this call, so "Score: "
            // followed by a run "12" puts the space before 12, in the second run's width.
            spaceCarried = true;
            rest.remove_prefix(1);
            continue;
        }
        std::size_t end = 0;
        // The first character is neither space nor line break here, so the word has at least one
        // and the outer loop always advances.
        while (end < rest.size() && !IsSpace(rest[end]) && rest[end] != '\n') {
            ++end;
        }
        AddPiece(rest.substr(0, end), run.style, spaceCarried ? spaceWidth : 0.0f);
        spaceCarried = false;
        rest.remove_prefix(end);
    }
}

void TextPainter::BreakIntoLines(float maxWidth) {
    lines_.clear();
    Line line;
    // Closes the line as the pieces from line.first up to but not including `next`, and starts an
    // empty one there. After a line break the start moves one further, which keeps the break piece
    // out of both lines.
    auto finish = [&](std::size_t next) {
        line.count = next - line.first;
        lines_.push_back(line);
        line = Line{next, 0, 0.0f, 0.0f, 0.0f};
    };
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& piece = pieces_[i];
        if (!piece.present) {
            finish(i);
            line.first = i + 1;
            continue;
        }
        const bool lineEmpty = i == line.first;
        const float added = (lineEmpty ? 0.0f : piece.spaceBefore) + piece.width;
        // With 100 units to fill, widths of 60, 30 and 20 and spaces of 5, the line grows to 95;
        // the third word would make it 120 and starts the next line. A first word goes in however
        // wide it is and is squeezed when drawn.
        if (!lineEmpty && line.width + added > maxWidth) {
            finish(i);
        }
        if (i == line.first) {
            // The space that led to the break is dropped, or the new line would be drawn indented.
            piece.spaceBefore = 0.0f;
        }
        line.width += (i == line.first ? 0.0f : piece.spaceBefore) + piece.width;
        line.height = std::max(line.height, piece.height);
        line.ascent = std::max(line.ascent, piece.ascent);
    }
    finish(pieces_.size());
}

void TextPainter::DrawRuns(std::span<const TextRun> runs, UiRect rect, HorizontalAlign horizontal,
                           VerticalAlign vertical, Color shadow, Color plate) {
    pieces_.clear();
    shadow_ = shadow;
    bool hasBreak = false;
    float width = 0.0f;
    for (const TextRun& run : runs) {
        hasBreak = hasBreak || run.text.find('\n') != std::string::npos;
    }
    if (!hasBreak) {
        for (const TextRun& run : runs) {
            // Whole runs keep their inner spacing exactly as written, which splitting into words
            // would not.
            if (AddPiece(run.text, run.style, 0.0f)) {
                width += pieces_.back().width;
            }
        }
    }
    // The half unit of tolerance keeps a line that is barely too wide from wrapping: 100.4 in a
    // rect of 100 stays whole and is squeezed by 100 / 100.4.
    if (hasBreak || width > rect.width + 0.5f) {
        // The whole runs measured above must go, or they would be drawn along with their words.
        pieces_.clear();
        bool spaceCarried = false;
        for (const TextRun& run : runs) {
            AddWords(run, spaceCarried);
        }
        BreakIntoLines(rect.width);
    } else {
        lines_.clear();
        Line line{0, pieces_.size(), width, 0.0f, 0.0f};
        for (const Piece& piece : pieces_) {
            line.height = std::max(line.height, piece.height);
            line.ascent = std::max(line.ascent, piece.ascent);
        }
        lines_.push_back(line);
    }
    DrawLines(rect, horizontal, vertical, shadow, plate);
}

namespace {

float SqueezeOf(float lineWidth, UiRect rect) {
    // A line of 120 in a rect of 90 is scaled by 0.75, height included; one that fits is never
    // enlarged.
    return lineWidth > rect.width && lineWidth > 0.0f ? rect.width / lineWidth : 1.0f;
}

float LineLeft(float lineWidth, UiRect rect, HorizontalAlign horizontal) {
    if (horizontal == HorizontalAlign::Center) {
        return rect.left() + (rect.width - lineWidth) * 0.5f;
    }
    if (horizontal == HorizontalAlign::Right) {
        return rect.right() - lineWidth;
    }
    return rect.left();
}

}  // namespace

// One rounded plate under every line, fitted to the text rather than to its rect, so it stays
// snug whatever the text says.
void TextPainter::DrawPlate(UiRect rect, HorizontalAlign horizontal, float top, float total,
                            Color plate) {
    // The bounds start crossed over so that the first line sets both. If the lines have no width
    // they never open up, and no plate is drawn.
    float left = rect.right();
    float right = rect.left();
    for (const Line& line : lines_) {
        const float lineWidth = line.width * SqueezeOf(line.width, rect);
        const float x = LineLeft(lineWidth, rect, horizontal);
        left = std::min(left, x);
        right = std::max(right, x + lineWidth);
    }
    if (right <= left || total <= 0.0f) {
        return;
    }
    const float lineHeight = lines_.front().height * SqueezeOf(lines_.front().width, rect);
    const float side = lineHeight * kPlateSidePadding;
    const float end = lineHeight * kPlateEndPadding;
    const UiRect box{left - side, top - end, right - left + 2.0f * side, total + 2.0f * end};
    renderer_.FillRoundedRect(box, std::min(box.height, box.width) * 0.5f, plate);
}

void TextPainter::DrawLines(UiRect rect, HorizontalAlign horizontal, VerticalAlign vertical,
                            Color shadow, Color plate) {
    float total = 0.0f;
    for (const Line& line : lines_) {
        // The heights are squeezed just as in the drawing loop below, or the block would sit off
        // its alignment. Nothing limits the total: 120 units in the middle of a rect of 100 stick
        // out by 10 above and below.
        total += line.height * SqueezeOf(line.width, rect);
    }
    float y = rect.top();
    if (vertical == VerticalAlign::Middle) {
        y = rect.top() + (rect.height - total) * 0.5f;
    } else if (vertical == VerticalAlign::Bottom) {
        y = rect.bottom() - total;
    }
    if (plate.a > 0.0f && !lines_.empty()) {
        DrawPlate(rect, horizontal, y, total, plate);
    }
    for (const Line& line : lines_) {
        const float squeeze = SqueezeOf(line.width, rect);
        const float lineWidth = line.width * squeeze;
        float x = LineLeft(lineWidth, rect, horizontal);
        // The pieces share this baseline whatever their size: in a line with ascent 15, a piece
        // with ascent 10 has its top 5 units lower.
        const float baseline = y + line.ascent * squeeze;
        for (std::size_t i = line.first; i < line.first + line.count; ++i) {
            const Piece& piece = pieces_[i];
            if (!piece.present) {
                continue;
            }
            x += piece.spaceBefore * squeeze;
            DrawPiece(piece,
                      {x, baseline - piece.ascent * squeeze, piece.width * squeeze,
                       piece.height * squeeze},
                      shadow);
            x += piece.width * squeeze;
        }
        y += line.height * squeeze;
    }
}

void TextPainter::DrawPiece(const Piece& piece, UiRect dest, Color shadow) {
    // Taken from the final height, so it already contains the squeeze: 20 pixels drawn 10 units
    // high give 0.5 units a pixel.
    const float localPerPixel = dest.height / static_cast<float>(std::max(piece.text.height, 1));
    if (piece.inked) {
        // The texture is taller than the line by its shadow rows, and the target grows by the same
        // share; without that the glyphs would be squashed upwards.
        const float drop = static_cast<float>(piece.text.drop) * localPerPixel;
        renderer_.DrawPicture(piece.text.texture, {dest.x, dest.y, dest.width, dest.height + drop},
                              {}, true);
        return;
    }
    if (shadow.a > 0.0f) {
        // The drop comes from the same function that placed the shadow in inked textures, so it
        // stays put when a text changes between the two ways of drawing. The shadow goes first, to
        // lie under the text.
        const float drop =
            static_cast<float>(TextCache::ShadowDrop(piece.text.height)) * localPerPixel;
        renderer_.DrawTexture(piece.text.texture, {dest.x, dest.y + drop, dest.width, dest.height},
                              WithAlpha(shadow, shadow.a * piece.color.a));
    }
    renderer_.DrawTexture(piece.text.texture, dest, piece.color);
}

void TextPainter::DrawCentered(std::string_view text, UiVector center, float fontSize, Color color,
                               bool bold, Color shadow, HorizontalAlign horizontal) {
    pieces_.clear();
    shadow_ = shadow;
    if (!AddPiece(text, {bold, color, fontSize}, 0.0f)) {
        return;
    }
    const Piece& piece = pieces_.front();
    lines_.assign(1, Line{0, 1, piece.width, piece.height, piece.ascent});
    // The alignment says which part of the text lies at center.x: with a width of 40 and x at 100,
    // Left spans 100 to 140, Right 60 to 100 and Center 80 to 120.
    const float left = horizontal == HorizontalAlign::Left    ? center.x
                       : horizontal == HorizontalAlign::Right ? center.x - piece.width
                                                              : center.x - piece.width * 0.5f;
    const UiRect rect{left, center.y - piece.height * 0.5f, piece.width, piece.height};
    // The rect is exactly as large as the piece, so it is neither squeezed nor shifted here.
    DrawLines(rect, HorizontalAlign::Center, VerticalAlign::Middle, shadow, Color::Clear());
}

}  // namespace platform
