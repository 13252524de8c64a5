#pragma once

// The few standard-library pieces the game uses that the web toolchain's libc++ 13 lacks, in
// one place, so that the game's code reads the same for both targets. Where the library has
// them these are the library's own.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// libc++ 13 ships the coroutine support of the Coroutines TS; clang 14 finds it under std too.
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#if __has_include(<bit>)
#include <bit>
#endif

namespace platform {

// Whether std::thread can start a thread. A web page gets threads only with cross-origin
// isolation headers, so the web build runs without; work meant for a thread runs in place.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

// std::bit_cast, or the copy it stands for.
template <typename To, typename From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
#endif
}

// std::from_chars for float and double in its general format: an optional '-', digits with an
// optional point, an optional exponent; no leading '+' or blank, no hexadecimal. The fallback
// reads no "inf" or "nan" words (no caller takes them).
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);

}  // namespace platform
