/*
 * Checks how text with bold, colour and size tags is cut into runs that each carry one complete
 * style, and how a label uses that. The parser starts from a base style, changes it at each
 * opening tag and goes back at the matching closing one. Markup it does not accept stays in the
 * text as ordinary characters. A label parses only when richText is on, with its own colour and
 * size as the base.
 */
#include "platform/ui/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Label.h"

namespace {

using platform::Color;
using platform::TextRun;
using platform::TextStyle;

// The style for text outside all tags: not bold, white, size 40. The helpers below each change
// only what their tag changes.
const TextStyle kBase{false, Color::White(), 40.0f};

TextStyle Bold() {
    return {true, Color::White(), 40.0f};
}
TextStyle Colored(Color c, float size = 40.0f) {
    return {false, c, size};
}
TextStyle Sized(float size) {
    return {false, Color::White(), size};
}

const Color kRed = Color::FromBytes(255, 0, 0);
// The same colour as 31E2F0 in the markup: hex 31, E2 and F0 are 49, 226 and 240.
const Color kTeal = Color::FromBytes(49, 226, 240);

struct RichCase {
    const char* name;
    const char* markup;
    std::vector<TextRun> runs;
};

class RichTextParseTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextParseTest, SplitsIntoStyledRuns) {
    const RichCase& c = GetParam();
    EXPECT_EQ(platform::ParseRichText(c.markup, kBase), c.runs) << c.markup;
}

// In the nested case each closing tag restores the enclosing style, so "c" loses the red but keeps
// size 60. Eight hex digits end in alpha: 80 is 128, giving 128 / 255. An empty tag pair must not
// split the text, so "a" and "b" around it come out as one run.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextParseTest,
    ::testing::Values(
        RichCase{"Plain", "12.3K", {{"12.3K", kBase}}},
        RichCase{"Bold", "Best <b>120</b>", {{"Best ", kBase}, {"120", Bold()}}},
        RichCase{
            "Colour", "<color=#FF0000>3</color> left", {{"3", Colored(kRed)}, {" left", kBase}}},
        RichCase{"ColourWithAlpha",
                 "<color=#31E2F080>x</color>",
                 {{"x", Colored({kTeal.r, kTeal.g, kTeal.b, 128 / 255.0f})}}},
        RichCase{"QuotedColour", "<color=\"#31e2f0\">x</color>", {{"x", Colored(kTeal)}}},
        RichCase{"Size", "<size=60>9</size>", {{"9", Sized(60)}}},
        RichCase{"Nested",
                 "<size=60><color=#FF0000>a<b>b</b></color>c</size>",
                 {{"a", Colored(kRed, 60)}, {"b", {true, kRed, 60}}, {"c", Sized(60)}}},
        RichCase{"UnclosedRunsToTheEnd", "<b>open", {{"open", Bold()}}},
        RichCase{"StrayClosingTagIsText", "a</b>c", {{"a</b>c", kBase}}},
        RichCase{"UnknownTagIsText", "<i>x</i>", {{"<i>x</i>", kBase}}},
        RichCase{
            "MalformedColourIsText", "<color=red>x</color>", {{"<color=red>x</color>", kBase}}},
        RichCase{"ZeroSizeIsText", "<size=0>x", {{"<size=0>x", kBase}}},
        RichCase{"LoneAngleBracket", "a < b", {{"a < b", kBase}}},
        RichCase{"EmptyTagPairsLeaveNoRun", "a<b></b>b", {{"ab", kBase}}},
        RichCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabelTest, RichLabelReadsWithoutItsMarkupAndPlainLabelKeepsItsText) {
    platform::Scene scene;
    auto& label = scene.CreateObject("scoreText").AddComponent<platform::Label>();
    label.SetText("<b>12</b>.3K");
    // Size and colour are set after the text, and the runs checked below must still carry them.
    label.fontSize = 72;
    label.color = kTeal;

    EXPECT_EQ(label.PlainText(), "<b>12</b>.3K");
    // With richText still off, the tags count as text, so everything is a single run.
    ASSERT_EQ(label.Runs().size(), 1u);

    label.richText = true;
    EXPECT_EQ(label.PlainText(), "12.3K");
    EXPECT_EQ(label.Runs(),
              (std::vector<TextRun>{{"12", {true, kTeal, 72}}, {".3K", {false, kTeal, 72}}}));
}

TEST(LabelTest, WorldSpaceLabelFollowsItsObject) {
    platform::Scene scene;
    platform::GameObject& block = scene.CreateObject("block");
    platform::GameObject& text = scene.CreateObject("hp", &block);
    auto& label = text.AddComponent<platform::Label>();
    // The text object has no offset of its own, so its world position equals that of the block,
    // even though the block moves after the label was added.
    label.worldSpace = true;

    block.SetPosition({1.5f, -4.0f, 0.0f});
    EXPECT_EQ(label.WorldPosition(), (platform::Vector3{1.5f, -4.0f, 0.0f}));
}

}  // namespace
