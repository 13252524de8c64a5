#include <gtest/gtest.h>

#include <string_view>
#include <system_error>

#include "platform/StdBridge.h"

namespace {

struct NumberCase {
    const char* name;
    std::string_view text;
    std::errc error;
    double value;       // when read
    std::size_t taken;  // characters read
};

class FromCharsTest : public ::testing::TestWithParam<NumberCase> {};

// The web build reads numbers through its own fallback; the desktop through the library. Both
// must agree on what a runner command or a launch flag means.
TEST_P(FromCharsTest, ReadsAsTheStandardFunctionDoes) {
    const NumberCase& c = GetParam();
    double number = -1.0;
    const auto [end, error] =
        platform::FromChars(c.text.data(), c.text.data() + c.text.size(), number);
    EXPECT_EQ(error, c.error);
    if (c.error == std::errc{}) {
        EXPECT_EQ(number, c.value);
        EXPECT_EQ(static_cast<std::size_t>(end - c.text.data()), c.taken);
    } else if (c.error == std::errc::invalid_argument) {
        EXPECT_EQ(end, c.text.data());
        EXPECT_EQ(number, -1.0) << "a failed read leaves the number alone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FromCharsTest,
    ::testing::Values(
        NumberCase{"Plain", "1.5", {}, 1.5, 3}, NumberCase{"Negative", "-0.25", {}, -0.25, 5},
        NumberCase{"Exponent", "2.5E-2", {}, 0.025, 6}, NumberCase{"NoFraction", "3.", {}, 3.0, 2},
        NumberCase{"NoWhole", ".5", {}, 0.5, 2}, NumberCase{"StopsAtText", "12abc", {}, 12.0, 2},
        NumberCase{"ExponentWithoutDigits", "1e", {}, 1.0, 1},
        NumberCase{"HexReadsOnlyTheZero", "0x10", {}, 0.0, 1},
        NumberCase{"LeadingPlus", "+1", std::errc::invalid_argument, 0.0, 0},
        NumberCase{"LeadingBlank", " 1", std::errc::invalid_argument, 0.0, 0},
        NumberCase{"Empty", "", std::errc::invalid_argument, 0.0, 0},
        NumberCase{"LonePoint", ".", std::errc::invalid_argument, 0.0, 0},
        NumberCase{"Word", "abc", std::errc::invalid_argument, 0.0, 0},
        NumberCase{"TooLarge", "1e400", std::errc::result_out_of_range, 0.0, 0}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

TEST(FromCharsFloatTest, RoundsOnceToTheNearestFloat) {
    // Read through a double and narrowed, this text would round twice and land one float off.
    const std::string_view text = "1.00000005960464477550";
    float number = 0.0f;
    platform::FromChars(text.data(), text.data() + text.size(), number);
    EXPECT_EQ(number, 1.00000011920928955078125f);
}

}  // namespace
