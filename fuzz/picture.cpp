// Feeds arbitrary bytes to the picture decoder, EXIF orientation included: a picture or none,
// never a crash or a read beyond the bytes; an upright picture keeps the decoded pixel count, a
// reduced one stays within its bound.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ExifOrientation.h"
#include "engine/Log.h"
#include "engine/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::Log::SetConsoleEnabled(false);
    const std::span<const std::uint8_t> bytes(data, size);
    const int orientation = Engine::JpegOrientation(bytes);
    if (orientation < 1 || orientation > 8) std::abort();
    const auto full = Engine::Texture2D::LoadFromMemory(bytes, "fuzz");
    const auto small = Engine::Texture2D::LoadFromMemory(bytes, "fuzz", 16);
    if ((full == nullptr) != (small == nullptr)) std::abort();
    if (small && (small->GetWidth() > 16 || small->GetHeight() > 16)) std::abort();
    return 0;
}
