/*
 * Turns label markup into styled runs in one left-to-right scan. ParseRichText gathers plain
 * characters in a pending string and offers whatever stands between two angle brackets to a
 * StyleStack. An accepted tag closes the pending run in the style that held before it; a refused
 * one leaves the stack untouched and its characters go on as text.
 */
#include "platform/ui/RichText.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/StdBridge.h"

namespace platform {

namespace {

std::optional<int> ParseHexByte(std::string_view digits) {
    int value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // Both characters must be used up: "4G" parses as 4 but stops at the G, so it is refused.
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<Color> ParseHexColor(std::string_view value, float baseAlpha) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    if (value.empty() || value.front() != '#' || (value.size() != 7 && value.size() != 9)) {
        return std::nullopt;
    }
    float channels[4] = {0.0f, 0.0f, 0.0f, baseAlpha};
    // Three channels for #RRGGBB, four for #RRGGBBAA. With "#FF8000" the loop fills 1.0, 0.502 and
    // 0, and the alpha keeps the base value.
    const std::size_t count = (value.size() - 1) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = ParseHexByte(value.substr(1 + i * 2, 2));
        if (!byte) {
            return std::nullopt;
        }
        channels[i] = static_cast<float>(*byte) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<float> ParsePositiveNumber(std::string_view value) {
    float number = 0.0f;
    const auto [end, error] = FromChars(value.data(), value.data() + value.size(), number);
    // The negated comparison also refuses a NaN, for which every ordering test is false.
    if (error != std::errc{} || end != value.data() + value.size() || !(number > 0.0f) ||
        !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

// The open tags at a point of the text.
class StyleStack {
  public:
    explicit StyleStack(const TextStyle& base) : base_(base) {}

    // The innermost open colour and size win, while bold is a depth count on top of the base. The
    // three are tracked apart, so tags of different kinds may close in any order.
    TextStyle current() const {
        TextStyle style = base_;
        style.bold = base_.bold || boldDepth_ > 0;
        if (!colors_.empty()) {
            style.color = colors_.back();
        }
        if (!sizes_.empty()) {
            style.fontSize = sizes_.back();
        }
        return style;
    }

    // Applies a tag (the text between < and >); false when it is not one we know.
    bool Apply(std::string_view tag) {
        if (tag == "b") {
            ++boldDepth_;
            return true;
        }
        if (tag == "/b") {
            return Pop(boldDepth_);
        }
        if (tag == "/color") {
            return Pop(colors_);
        }
        if (tag == "/size") {
            return Pop(sizes_);
        }
        if (tag.starts_with("color=")) {
            return Push(colors_, ParseHexColor(tag.substr(6), base_.color.a));
        }
        if (tag.starts_with("size=")) {
            return Push(sizes_, ParsePositiveNumber(tag.substr(5)));
        }
        return false;
    }

  private:
    static bool Pop(int& depth) {
        if (depth == 0) {
            return false;
        }
        --depth;
        return true;
    }
    template <class T>
    static bool Pop(std::vector<T>& stack) {
        if (stack.empty()) {
            return false;
        }
        stack.pop_back();
        return true;
    }
    template <class T>
    static bool Push(std::vector<T>& stack, const std::optional<T>& value) {
        if (!value) {
            return false;
        }
        stack.push_back(*value);
        return true;
    }

    TextStyle base_;
    int boldDepth_ = 0;
    std::vector<Color> colors_;
    std::vector<float> sizes_;
};

void AppendRun(std::vector<TextRun>& runs, std::string& pending, const TextStyle& style) {
    if (pending.empty()) {
        return;
    }
    // An opening and closing tag with nothing between them adds no run, so the text on both sides
    // meets here in one style and is joined.
    if (!runs.empty() && runs.back().style == style) {
        runs.back().text += pending;
    } else {
        runs.push_back({pending, style});
    }
    pending.clear();
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base) {
    std::vector<TextRun> runs;
    StyleStack styles(base);
    std::string pending;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                // Taken before Apply changes the stack, because the pending text was written under
                // the old style.
                const TextStyle before = styles.current();
                if (styles.Apply(text.substr(i + 1, close - i - 1))) {
                    AppendRun(runs, pending, before);
                    i = close + 1;
                    continue;
                }
            }
        }
        // After a refusal only this one character becomes text, so a real tag that starts before
        // the same closing bracket is still found.
        pending += text[i];
        ++i;
    }
    AppendRun(runs, pending, styles.current());
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string plain;
    // Any base style would do, since it has no say in which tags are accepted.
    for (const TextRun& run : ParseRichText(text, TextStyle{})) {
        plain += run.text;
    }
    return plain;
}

}  // namespace platform
