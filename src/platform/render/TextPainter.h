#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/Color.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/TextCache.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiGeometry.h"

namespace platform {

// Sets styled runs of text in a rect: runs share one baseline per line, a line that is too
// wide breaks at spaces, a single word that still does not fit is squeezed to the width, and
// the lines are aligned as the label asks. Sizes are in local units of the renderer's current
// space; glyphs are rendered at the output's pixel size, so text stays sharp at any scale.
class TextPainter {
  public:
    TextPainter(Renderer2D& renderer, TextCache& cache) : renderer_(renderer), cache_(cache) {}

    // shadow: drawn under the text, offset down by a fraction of the size; alpha 0 for none.
    // plate: a rounded plate behind the text, fitted to its lines; alpha 0 for none.
    void DrawRuns(std::span<const TextRun> runs, UiRect rect, HorizontalAlign horizontal,
                  VerticalAlign vertical, Color shadow = Color::Clear(),
                  Color plate = Color::Clear());
    // One line on a point (a world-space label): centred on it, or starting or ending there.
    void DrawCentered(std::string_view text, UiVector center, float fontSize, Color color,
                      bool bold, Color shadow = Color::Clear(),
                      HorizontalAlign horizontal = HorizontalAlign::Center);

  private:
    struct Piece {
        // A copy: the cache may let its entry go while the label is laid out.
        TextCache::Text text;
        bool present = false;
        bool inked = false;  // the colour and shadow are in the texture
        Color color;
        float width = 0.0f;   // local units
        float height = 0.0f;  // local units
        float ascent = 0.0f;  // local units
        float spaceBefore = 0.0f;
    };
    struct Line {
        std::size_t first = 0;
        std::size_t count = 0;
        float width = 0.0f;
        float height = 0.0f;
        float ascent = 0.0f;
    };

    int PixelSize(float fontSize) const;
    float LocalUnitsPerRenderedPixel(float fontSize) const;
    TextInk InkOf(Color color) const;
    bool AddPiece(std::string_view text, const TextStyle& style, float spaceBefore);
    void DrawPiece(const Piece& piece, UiRect dest, Color shadow);
    void AddWords(const TextRun& run, bool& spaceCarried);
    void BreakIntoLines(float maxWidth);
    void DrawLines(UiRect rect, HorizontalAlign horizontal, VerticalAlign vertical, Color shadow,
                   Color plate);
    void DrawPlate(UiRect rect, HorizontalAlign horizontal, float top, float total, Color plate);

    Renderer2D& renderer_;
    TextCache& cache_;
    std::vector<Piece> pieces_;
    std::vector<Line> lines_;
    Color shadow_;  // of the text being laid out
};

}  // namespace platform
