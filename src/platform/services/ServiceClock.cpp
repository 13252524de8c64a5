/*
 * Turns epoch seconds into local date or UTC date-time text, with "?" when the conversion or the
 * formatting fails.
 */
#include "platform/services/ServiceClock.h"

#include <ctime>

namespace platform {

namespace {

std::string Formatted(const std::tm* when, const char* format) {
    if (when == nullptr) {
        return "?";
    }
    char text[32];
    // strftime returns 0 when the text does not fit. With a four-digit year the longer format
    // needs 20 characters and the terminator.
    const std::size_t length = std::strftime(text, sizeof text, format, when);
    return length > 0 ? std::string(text, length) : std::string("?");
}

}  // namespace

std::string LocalDate(std::int64_t secondsSinceEpoch) {
    const std::time_t when = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    return Formatted(localtime_r(&when, &local), "%Y-%m-%d");
}

std::string UtcDateTime(std::int64_t secondsSinceEpoch) {
    const std::time_t when = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
    return Formatted(gmtime_r(&when, &utc), "%Y-%m-%dT%H:%M:%SZ");
}

}  // namespace platform
