#include "platform/StdBridge.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}

#else

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// strtod reads more than from_chars does: leading blanks, a '+', hexadecimal, and "inf" and
// "nan" words. Only a plain decimal number, with an optional '-' and exponent, is handed on.
std::size_t DecimalLength(const char* first, const char* last) {
    const char* at = first;
    if (at != last && *at == '-') {
        ++at;
    }
    const char* digitsStart = at;
    while (at != last && IsDigit(*at)) {
        ++at;
    }
    if (at != last && *at == '.') {
        ++at;
        while (at != last && IsDigit(*at)) {
            ++at;
        }
    }
    const std::size_t mantissa = static_cast<std::size_t>(at - digitsStart);
    if (mantissa == 0 || (mantissa == 1 && *digitsStart == '.')) {
        return 0;
    }
    if (at != last && (*at == 'e' || *at == 'E')) {
        const char* exponent = at + 1;
        if (exponent != last && (*exponent == '-' || *exponent == '+')) {
            ++exponent;
        }
        if (exponent != last && IsDigit(*exponent)) {
            at = exponent;
            while (at != last && IsDigit(*at)) {
                ++at;
            }
        }
    }
    return static_cast<std::size_t>(at - first);
}

template <typename Number>
std::from_chars_result ParseDecimal(const char* first, const char* last, Number& value) {
    const std::size_t length = DecimalLength(first, last);
    if (length == 0) {
        return {first, std::errc::invalid_argument};
    }
    // strtod needs the text to end; the number is copied out of the caller's buffer.
    const std::string text(first, length);
    errno = 0;
    char* stop = nullptr;
    // strtof for a float: reading a double first and narrowing it could round twice.
    const Number parsed = std::is_same_v<Number, float> ? std::strtof(text.c_str(), &stop)
                                                        : std::strtod(text.c_str(), &stop);
    const bool outOfRange = errno == ERANGE;
    if (stop != text.c_str() + text.size()) {
        return {first, std::errc::invalid_argument};
    }
    if (outOfRange) {
        return {first + length, std::errc::result_out_of_range};
    }
    value = parsed;
    return {first + length, std::errc{}};
}

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return ParseDecimal(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return ParseDecimal(first, last, value);
}

#endif

}  // namespace platform
