// The browser build's stand-ins for the floating-point charconv functions, held to the native
// standard library's own results.
#include "engine/Compat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

// Runs both parsers on the same text and compares error code, number of characters used and value,
// including when parsing fails.
template <class T>
void ExpectSameParse(const std::string& text) {
    SCOPED_TRACE("'" + text + "'");
    T expected = T(-7), actual = T(-7);
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto want = std::from_chars(begin, end, expected);
    const auto got = Engine::detail::PortableFromChars(begin, end, actual);
    EXPECT_EQ(got.ec, want.ec);
    EXPECT_EQ(got.ptr - begin, want.ptr - begin);
    // NaN is not equal to itself, so it needs its own check.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual));
    } else {
        EXPECT_EQ(actual, expected);
        // Needed for "-0": -0.0 == 0.0 holds, so the comparison above would miss a lost sign.
        EXPECT_EQ(std::signbit(actual), std::signbit(expected));
    }
}

std::string Shortest(float value, bool portable) {
    char buffer[64];
    const auto result = portable ? Engine::detail::PortableToChars(buffer, buffer + sizeof buffer, value)
                                 : std::to_chars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(buffer, result.ptr);
}

}  // namespace

TEST(Compat, FromCharsReadsWhatTheStandardReads) {
    // Many entries are read in part or refused: "1e" stops after the 1, "0x1p3" after the 0, while
    // "+1" and " 1" are errors. Others separate the two types: 1e40 is too large for float but
    // fits double.
    const char* texts[] = {
        "1.5",     "-0",     "0",         "-2.25e3", "1e",    "1e+",  ".5",
        "5.",      "inf",    "-Infinity", "nan",     "1e-50", "1e40", "1e-40",
        "3.4e38",  "1e-310", "1e400",     "0x1p3",   "-0x10", "+1",   " 1",
        "abc",     "",       "-",         "1.5xy",   "7 8",   "0.1",  "123456789012345678901234567890",
        "4.9e-324"};
    for (const char* text : texts) {
        ExpectSameParse<float>(text);
        ExpectSameParse<double>(text);
    }
}

TEST(Compat, ShortestFloatTextMatchesTheStandard) {
    const float special[] = {0.0f,      -0.0f,   1.0f,          -1.0f,    0.1f,     100000.0f, 1e7f,
                             123456.0f, 1e-5f,   1e-4f,         3e38f,    1e-45f,   1e-38f,    0.001f,
                             0.5f,      1.5e10f, 7.038531e-26f, INFINITY, -INFINITY};
    for (float value : special) EXPECT_EQ(Shortest(value, true), Shortest(value, false)) << value;
    // The fixed seed makes each run test the same values, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits rather than random numbers, so that tiny, huge and denormal values turn up
        // as well as ordinary ones.
        const float value = Engine::BitCast<float>(static_cast<std::uint32_t>(random()));
        if (std::isnan(value)) continue;
        // ASSERT ends the test at the first mismatch instead of reporting thousands; the bits
        // printed identify the exact value.
        ASSERT_EQ(Shortest(value, true), Shortest(value, false))
            << "bits " << Engine::BitCast<std::uint32_t>(value);
    }
}

TEST(Compat, FloatTextWithPrecisionMatchesTheStandard) {
    for (float value : {0.0f, 1.0f / 3.0f, 7.038531e-26f, 123456.789f, -2.5f, 1e20f}) {
        // Goes well past the nine significant digits that tell floats apart, so the further digits
        // must agree with the exact binary value too.
        for (int precision = 1; precision <= 17; ++precision) {
            char want[64], got[64];
            const auto a =
                std::to_chars(want, want + sizeof want, value, std::chars_format::general, precision);
            const auto b = Engine::detail::PortableToChars(got, got + sizeof got, value, precision);
            EXPECT_EQ(std::string(got, b.ptr), std::string(want, a.ptr)) << value << " at " << precision;
        }
    }
}

TEST(Compat, ToCharsReportsAShortBuffer) {
    // 123.25 needs six characters. As with std::to_chars, the error comes with a pointer to the
    // end of the buffer.
    char buffer[3];
    const auto result = Engine::detail::PortableToChars(buffer, buffer + sizeof buffer, 123.25f);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, buffer + sizeof buffer);
}

TEST(Compat, BitCastKeepsTheBytes) {
    // In IEEE 754 single precision 1.0 has sign 0, exponent field 127 and an empty fraction:
    // 0x3F800000. Below, 0xC0000000 is sign 1 with exponent field 128, so -2.
    EXPECT_EQ(Engine::BitCast<std::uint32_t>(1.0f), 0x3F800000u);
    EXPECT_EQ(Engine::BitCast<float>(0xC0000000u), -2.0f);
}
