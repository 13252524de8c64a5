/*
 * Checks how platform::Json writes floats and orders members. Fixed values pin the exact shortest
 * text of a float, and a sweep over edge, slider and random values compares the bits after writing
 * and reading back. The last test pins that members stay in the order they were written or parsed.
 */
#include "platform/Json.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

using platform::Json;

struct FloatText {
    float value;
    const char* text;
};

class JsonFloatTextTest : public ::testing::TestWithParam<FloatText> {};

TEST_P(JsonFloatTextTest, FloatIsWrittenAsItsShortestText) {
    EXPECT_EQ(Json(GetParam().value).dump(), GetParam().text);
    EXPECT_EQ(Json::parse(GetParam().text).get<float>(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, JsonFloatTextTest,
                         ::testing::Values(FloatText{1.0f, "1.0"}, FloatText{0.0f, "0.0"},
                                           FloatText{0.5f, "0.5"}, FloatText{0.3f, "0.3"},
                                           FloatText{0.1f, "0.1"}, FloatText{0.7f, "0.7"},
                                           FloatText{-2.0f, "-2.0"},
                                           FloatText{1.0f / 3.0f, "0.33333334"}));

std::uint32_t Bits(float value) {
    // Comparing bits tells 0.0 from -0.0, which == takes as equal.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

int SignificantDigits(const std::string& text) {
    int digits = 0;
    bool leading = true;
    for (char c : text) {
        if (c == 'e' || c == 'E') {
            break;
        }
        if (c < '0' || c > '9') {
            continue;
        }
        if (c != '0') {
            leading = false;
        }
        if (!leading) {
            ++digits;
        }
    }
    return digits;
}

TEST(JsonTest, EveryFiniteFloatReadsBackToTheSameBitsWithinNineDigits) {
    // The fixed seed makes a failing value come up again in the next run.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    std::vector<float> values = {FLT_MIN, FLT_MAX, FLT_TRUE_MIN, -FLT_MAX, 16777217.0f};
    for (int i = 0; i <= 1000; ++i) {
        values.push_back(static_cast<float>(i) / 1000.0f);  // every volume a slider can give
    }
    for (int i = 0; i < 20000; ++i) {
        float value = 0.0f;
        const std::uint32_t bits = anyBits(random);
        std::memcpy(&value, &bits, sizeof value);
        // Random bits can also form an infinity or a NaN, which JSON has no number for.
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    for (float value : values) {
        const std::string text = Json(value).dump();
        ASSERT_EQ(Bits(Json::parse(text).get<float>()), Bits(value)) << text;
        // Nine significant digits are enough to identify any float; a longer text would mean that
        // it was written with the digits of a double.
        ASSERT_LE(SignificantDigits(text), 9) << text;
    }
}

TEST(JsonTest, MembersKeepTheOrderTheyWereWrittenIn) {
    Json object = Json::object();
    object["Zeta"] = 1;
    object["Alpha"] = true;
    object["Mid"] = Json::array({3, 2});
    // The keys are not in alphabetical order, so an object that sorted them would fail here.
    EXPECT_EQ(object.dump(), R"({"Zeta":1,"Alpha":true,"Mid":[3,2]})");
    EXPECT_EQ(Json::parse(R"({"b":1,"a":2})").dump(), R"({"b":1,"a":2})");
}

}  // namespace
