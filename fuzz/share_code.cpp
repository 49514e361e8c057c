// Feeds arbitrary input to the share code reader: it must return a level or none with a reason,
// never crash, hang or exhaust memory. The first byte chooses the way in: 'B' feeds the rest as
// the level part of a code (past the base64url, checksum and deflate wrapping, which random input
// seldom gets through), anything else feeds the whole input as the text of a code or link.
// A level that reads must encode to a code that reads back to the same level.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Data/LevelShareCode.h"

using Quorvel::LevelData;
using Quorvel::LevelShareCode;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::unique_ptr<LevelData> level;
    if (size > 0 && data[0] == 'B') {
        level = LevelShareCode::DecodeBody(std::vector<unsigned char>(data + 1, data + size), error);
    } else {
        level = LevelShareCode::Decode(std::string_view(reinterpret_cast<const char*>(data), size), error);
    }
    if (!level) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string code = LevelShareCode::Encode(*level);
    const std::unique_ptr<LevelData> again = LevelShareCode::Decode(code, error);
    if (!again || again->ExportToJson() != level->ExportToJson() || LevelShareCode::Encode(*again) != code)
        std::abort();
    return 0;
}
