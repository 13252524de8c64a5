/*
 * Checks the text that GeneralHelper::FormatNumber gives for whole numbers, running one
 * parameterised test per row of a table that covers both signs and the limits of int.
 */
#include "flow/GeneralHelper.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using skyvolley::GeneralHelper;

struct NumberText {
    int num;
    const char* text;
};

class FormatNumberTest : public ::testing::TestWithParam<NumberText> {};

TEST_P(FormatNumberTest, GivesTheLabelText) {
    EXPECT_EQ(GeneralHelper::FormatNumber(GetParam().num), GetParam().text);
}

// The rows sit at the edges of the rules. Below 10,000, and for negatives, the text is the full
// number with commas. From there one decimal is rounded and a zero decimal dropped: 10,049 gives
// 10K, 10,050 gives 10.1K. From 100,000 the rest is cut off, so 100,999 stays 100K; the same
// pattern repeats with KK from 10,000,000.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatNumberTest,
    ::testing::Values(NumberText{0, "0"}, NumberText{999, "999"}, NumberText{1000, "1,000"},
                      NumberText{9999, "9,999"}, NumberText{-1, "-1"}, NumberText{-999, "-999"},
                      NumberText{-1000, "-1,000"}, NumberText{-12345, "-12,345"},
                      NumberText{-1234567, "-1,234,567"}, NumberText{INT_MIN, "-2,147,483,648"},
                      NumberText{10000, "10K"}, NumberText{10049, "10K"},
                      NumberText{10050, "10.1K"}, NumberText{12345, "12.3K"},
                      NumberText{12350, "12.4K"}, NumberText{12950, "13K"},
                      NumberText{99949, "99.9K"}, NumberText{99950, "100K"},
                      NumberText{99999, "100K"}, NumberText{100000, "100K"},
                      NumberText{100999, "100K"}, NumberText{1234567, "1,234K"},
                      NumberText{9999999, "9,999K"}, NumberText{10000000, "10KK"},
                      NumberText{12345678, "12.3KK"}, NumberText{12350000, "12.4KK"},
                      NumberText{123456789, "123KK"}, NumberText{INT_MAX, "2,147KK"}));

}  // namespace
