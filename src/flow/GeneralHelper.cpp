#include "flow/GeneralHelper.h"

#include <cstdint>

namespace skyvolley {
namespace {

constexpr char kGroupSeparator = ',';
constexpr char kDecimalSeparator = '.';

// Digits with a group separator every three; widened first so that INT_MIN has a magnitude.
std::string Grouped(std::int64_t value) {
    const bool negative = value < 0;
    const std::string digits = std::to_string(negative ? -value : value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += kGroupSeparator;
        }
        text += digits[i];
    }
    return negative ? "-" + text : text;
}

// num / 1000 to one decimal, halves up, a trailing ".0" left out. Counted in tenths of a
// thousand with integers, so a value such as 12350 cannot land just below the half as a double.
std::string ThousandsWithOneDecimal(int num) {
    const int tenths = (num + 50) / 100;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        text += kDecimalSeparator;
        text += static_cast<char>('0' + tenths % 10);
    }
    return text;
}

}  // namespace

std::string GeneralHelper::FormatNumber(int num) {
    if (num >= 100000) {
        return FormatNumber(num / 1000) + "K";
    }
    if (num < 10000) {
        return Grouped(num);
    }
    return ThousandsWithOneDecimal(num) + "K";
}

}  // namespace skyvolley
