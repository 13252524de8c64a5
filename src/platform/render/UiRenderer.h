#pragma once

#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/render/PainterRegistry.h"
#include "platform/render/PictureCache.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/TextPainter.h"

namespace platform {

class GameObject;
class Image;
class Label;
class Selectable;

// Draws interface elements: images through the painters of their sprite keys, labels through
// the text painter, with each element's fader opacity, its rotation, the pressed look of the
// widget it belongs to (pushed in and darkened) and the look of one that cannot be pressed
// (greyed). Elements come in draw order (UiSystem::DrawOrder).
class UiRenderer {
  public:
    UiRenderer(const PainterRegistry& painters, TextPainter& text, PictureCache& pictures)
        : painters_(painters), text_(text), pictures_(pictures) {}

    void Draw(Renderer2D& renderer, std::span<GameObject* const> elements, double time);

    // Where the elements drawn over the play field begin: the draw order puts the trees behind
    // it (Canvas sorting order below 0) first.
    static std::size_t FirstOverWorld(std::span<GameObject* const> elements);

    // Sprite keys that had no painter, each reported once in the debug log.
    const std::unordered_set<std::string>& missingKeys() const { return missing_; }

  private:
    void DrawElement(Renderer2D& renderer, GameObject& object, double time);
    void DrawImage(Renderer2D& renderer, const Image& image, const GameObject& object, UiRect rect,
                   double time, const Selectable* widget);
    void DrawLabel(Renderer2D& renderer, const Label& label, UiRect rect, UiVector hierarchyScale);
    void PaintKey(Renderer2D& renderer, const Paint& paint);

    const PainterRegistry& painters_;
    TextPainter& text_;
    PictureCache& pictures_;
    std::unordered_set<std::string> missing_;
    std::vector<TextRun> runs_;
};

// The painter used for a key nobody registered: a plain rounded tile, so that the layout
// still shows and the gap is easy to spot.
void PaintMissing(Renderer2D& renderer, const Paint& paint);

}  // namespace platform
