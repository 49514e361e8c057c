/*
 * Reads floats and doubles from text and writes floats to text in the manner of std::from_chars
 * and std::to_chars. FromChars and ToChars use the standard library where its feature macro
 * allows, otherwise the Portable functions, which are built either way. Reading wraps strtof and
 * strtod; writing composes the full text first and then copies it into the caller's range.
 */
#include "engine/Compat.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Engine {

namespace {

// Letters, brackets and the underscore are let through for "inf", "nan" and forms such as
// "nan(1)". This only bounds the text handed to strtod, which decides what is really a number.
bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
           c == '+' || c == '-' || c == '(' || c == ')' || c == '_';
}

template <class T>
T ParseC(const char* text, char** end) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, end);
    else
        return std::strtod(text, end);
}

// On failure value keeps its old content. The returned ptr is first when nothing could be read,
// and otherwise points just past the number.
template <class T>
std::from_chars_result ParseFloat(const char* first, const char* last, T& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    // Unlike strtod, from_chars takes no leading space and no plus sign, and reads no hexadecimal
    // prefix (general format): "0x1p3" is the number 0 followed by other text.
    if (p == last || !(IsNumberChar(*p) && *p != '+' && *p != '-'))
        return {first, std::errc::invalid_argument};
    // Stops at the 'x', so "-0x1p3" gives -0 with "x1p3" left unread. strtod would read the whole
    // of it as hexadecimal.
    if (*p == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) {
        value = negative ? -T(0) : T(0);
        return {p + 1, std::errc()};
    }
    const char* stop = p;
    while (stop != last && IsNumberChar(*stop)) ++stop;
    // The range need not end in a null character, which strtod requires, so the candidate part is
    // copied. The copy starts at first, sign included, so offsets in it also hold for the caller's
    // text.
    const std::string text(first, stop);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // be mistaken for a new one.
    errno = 0;
    const T parsed = ParseC<T>(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    // strtod also flags results that come out subnormal; from_chars only those it cannot hold.
    if (errno == ERANGE && (parsed == T(0) || std::isinf(parsed)))
        return {ptr, std::errc::result_out_of_range};
    value = parsed;
    return {ptr, std::errc()};
}

// Copies all or nothing: a range that is too small is left untouched. No terminating null is
// written.
std::to_chars_result Copy(const std::string& text, char* first, char* last) {
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// Finds the fewest digits that read back exactly, then lays them out in both fixed and scientific
// form and returns the shorter. NaN, infinity and zero go first, as the layout below needs a
// nonzero finite number.
std::string Shortest(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0.0f) return std::signbit(value) ? "-0" : "0";
    // The fewest significant digits that read back as the same float (9 always do).
    char buffer[64];
    // For 1.5, one digit prints "2e+00", which reads back as 2; two digits print "1.5e+00", which
    // matches.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    // buffer: [-]d[.ddd]e(+|-)XX
    std::string text = buffer;
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    const int exponent = std::atoi(text.c_str() + e + 1);
    const std::string sign = negative ? "-" : "";

    std::string scientific = sign + digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exponentText;

    std::string fixed = sign;
    if (exponent >= 0) {
        // The count of digits before the point: digits "1234" with exponent 2 give whole = 3 and
        // "123.4".
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            // A whole number: of the texts of this length the exact value is the nearest (large
            // floats are whole numbers; "90282311680", not "90282310000").
            char exact[64];
            std::snprintf(exact, sizeof exact, "%.0f", std::fabs(static_cast<double>(value)));
            fixed += exact;
        } else {
            fixed += digits.substr(0, whole) + "." + digits.substr(whole);
        }
    } else {
        // Digits "1" with exponent -3 need two zeros after the point: "0.001".
        fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    // Fixed wins a tie: 10000 stays "10000" beside "1e+04", but 100000 becomes "1e+05".
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace

namespace detail {

std::from_chars_result PortableFromChars(const char* first, const char* last, float& value) {
    return ParseFloat(first, last, value);
}

std::from_chars_result PortableFromChars(const char* first, const char* last, double& value) {
    return ParseFloat(first, last, value);
}

std::to_chars_result PortableToChars(char* first, char* last, float value) {
    return Copy(Shortest(value), first, last);
}

// A negative precision means 6, the default of printf. Capping it at 60 keeps the longest text,
// with sign, leading zeros or exponent, well inside the buffer, so snprintf does not cut it.
std::to_chars_result PortableToChars(char* first, char* last, float value, int precision) {
    char buffer[128];
    const int size = std::snprintf(buffer, sizeof buffer, "%.*g", precision < 0 ? 6 : std::min(precision, 60),
                                   static_cast<double>(value));
    return Copy(std::string(buffer, size > 0 ? static_cast<std::size_t>(size) : 0), first, last);
}

}  // namespace detail

// The standard library's own where it has them (it says so with __cpp_lib_to_chars).
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::general, precision);
}
#else
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return detail::PortableFromChars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return detail::PortableFromChars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
    return detail::PortableToChars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value, int precision) {
    return detail::PortableToChars(first, last, value, precision);
}
#endif

}  // namespace Engine
