#pragma once
// The few C++20 library parts that the browser build's standard library (LLVM libc++ 13, which
// emscripten 3.1.6 ships) lacks, under names both builds use. The native compilers have them all,
// so code that used them directly would build here and break only in the browser build:
//   - coroutines: Engine::coro::coroutine_handle and friends (<coroutine>, else the
//     <experimental/coroutine> that clang accepts), and ENGINE_SYMMETRIC_TRANSFER;
//   - floating-point std::from_chars / std::to_chars: Engine::FromChars / Engine::ToChars;
//   - std::bit_cast: Engine::BitCast.
// Nor are there std::format or the ranges views there: use std::to_string, streams and loops.

#include <charconv>
#include <cstring>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#define ENGINE_COROUTINE_NAMESPACE std
#else
#include <experimental/coroutine>
#define ENGINE_COROUTINE_NAMESPACE std::experimental
#endif

// Symmetric transfer (an await_suspend that returns the coroutine to run next) needs tail calls;
// WebAssembly without its tail-call feature has none, and clang 14's tail calls there miscompile
// other code at -Os. There the routines' awaiters resume the next coroutine themselves.
#ifndef ENGINE_SYMMETRIC_TRANSFER
#if defined(__wasm__) && !defined(__wasm_tail_call__)
#define ENGINE_SYMMETRIC_TRANSFER 0
#else
#define ENGINE_SYMMETRIC_TRANSFER 1
#endif
#endif

namespace Engine {

namespace coro {
using ENGINE_COROUTINE_NAMESPACE::coroutine_handle;
using ENGINE_COROUTINE_NAMESPACE::noop_coroutine;
using ENGINE_COROUTINE_NAMESPACE::suspend_always;
using ENGINE_COROUTINE_NAMESPACE::suspend_never;
}  // namespace coro

/// std::from_chars for floating point (general format, "C" locale): the same accepted texts,
/// results and errors; the value is left alone on an error.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
/// std::to_chars(first, last, value): the shortest text that reads back as value, in fixed or
/// scientific notation, whichever is shorter (fixed on a tie).
std::to_chars_result ToChars(char* first, char* last, float value);
/// std::to_chars(first, last, value, std::chars_format::general, precision): printf's %.*g.
std::to_chars_result ToChars(char* first, char* last, float value, int precision);

/// std::bit_cast: the bytes of `from` read as a `To` of the same size.
template <class To, class From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "BitCast needs types of the same size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                  "BitCast needs trivially copyable types");
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

namespace detail {
// The implementations on the C library that the browser build uses; also built natively, where
// tests hold them to the standard library's results.
std::from_chars_result PortableFromChars(const char* first, const char* last, float& value);
std::from_chars_result PortableFromChars(const char* first, const char* last, double& value);
std::to_chars_result PortableToChars(char* first, char* last, float value);
std::to_chars_result PortableToChars(char* first, char* last, float value, int precision);
}  // namespace detail

}  // namespace Engine
