#include "Core/NaturalCompare.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace Quorvel {

namespace {

// First code point of every block of ten decimal digits (general category Nd) in the Basic
// Multilingual Plane. The comparison walks UTF-16 code units, so a digit outside that plane
// arrives as two surrogates, neither of which is a digit, and needs no entry here.
constexpr std::array<char16_t, 37> DIGIT_ZEROS = {
    0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6, 0x0D66,
    0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50,
    0x1BB0, 0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10,
};

bool IsDecimalDigit(char16_t unit) {
    // The last zero not above the unit decides: the blocks never overlap.
    auto after = std::upper_bound(DIGIT_ZEROS.begin(), DIGIT_ZEROS.end(), unit);
    if (after == DIGIT_ZEROS.begin()) {
        return false;
    }
    return unit - *(after - 1) < 10;
}

// Malformed UTF-8 becomes U+FFFD, one per bad byte, so every input has a definite order.
std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        size_t length = 1;
        size_t need = 0;
        char32_t min = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            cp = lead & 0x1F;
            min = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            cp = lead & 0x0F;
            min = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            cp = lead & 0x07;
            min = 0x10000;
        }
        if (need > 0) {
            bool valid = true;
            for (size_t k = 1; valid && k <= need; ++k) {
                if (i + k >= text.size()) {
                    valid = false;
                    break;
                }
                const unsigned char next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                cp = (cp << 6) | (next & 0x3F);
            }
            if (valid && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                length = need + 1;
            } else {
                cp = 0xFFFD;
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += length;
    }
    return out;
}

// The run's value is built from each unit's distance to '0', also for digits of other scripts,
// and wraps around like 32-bit signed arithmetic.
int32_t ReadDigitRun(const std::u16string& text, size_t& i) {
    uint32_t value = 0;
    while (i < text.size() && IsDecimalDigit(text[i])) {
        value = value * 10u + static_cast<uint32_t>(static_cast<int32_t>(text[i]) - 48);
        ++i;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

int NaturalCompare(std::string_view a, std::string_view b) {
    const std::u16string x = ToUtf16(a);
    const std::u16string y = ToUtf16(b);
    size_t i = 0;
    size_t j = 0;
    while (i < x.size() && j < y.size()) {
        if (IsDecimalDigit(x[i]) && IsDecimalDigit(y[j])) {
            const int32_t n = ReadDigitRun(x, i);
            const int32_t m = ReadDigitRun(y, j);
            if (n != m) {
                return n < m ? -1 : 1;
            }
            continue;
        }
        if (x[i] != y[j]) {
            return x[i] < y[j] ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // Whole lengths, not what is left: a01 and a1b tie.
    if (x.size() != y.size()) {
        return x.size() < y.size() ? -1 : 1;
    }
    return 0;
}

}  // namespace Quorvel
