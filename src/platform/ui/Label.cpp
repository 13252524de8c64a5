/*
 * Turns a label's text into styled runs or plain text, treating markup as markup only when
 * richText is set.
 */
#include "platform/ui/Label.h"

#include "platform/GameObject.h"

namespace platform {

std::vector<TextRun> Label::Runs() const {
    if (richText) {
        return ParseRichText(text, baseStyle());
    }
    // Empty text gives no runs at all.
    if (text.empty()) {
        return {};
    }
    return {TextRun{text, baseStyle()}};
}

std::string Label::PlainText() const {
    return richText ? StripRichText(text) : text;
}

Vector3 Label::WorldPosition() const {
    return gameObject().position();
}

}  // namespace platform
