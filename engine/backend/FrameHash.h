#pragma once
// A running 64-bit hash of what a frame draws, so that the window can tell a frame that shows
// exactly what the last one showed (nothing moved, nothing changed) from one that does not.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Engine {

/// Folds bytes into a 64-bit hash (8 bytes a step; not for security, only for sameness).
class FrameHash {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            Mix(word);
        }
        std::uint64_t tail = size;
        for (; i < size; ++i) tail = (tail << 8) | bytes[i];
        Mix(tail);
    }
    template <class T>
    void AddValue(const T& value) {
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return state; }

private:
    void Mix(std::uint64_t word) {
        state ^= word + 0x9E3779B97F4A7C15ull + (state << 6) + (state >> 2);
        state *= 0xFF51AFD7ED558CCDull;
        state ^= state >> 33;
    }
    std::uint64_t state = 0xCBF29CE484222325ull;
};

}  // namespace Engine
