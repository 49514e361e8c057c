// Feeds arbitrary text to the level JSON reader: it must return a level or none, never crash,
// hang or exhaust memory. A level that reads must write a text that reads back to the same level.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Data/LevelData.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every rejected input logs a line; printing them would dominate the run time.
    Engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<Quorvel::LevelData> level = Quorvel::LevelData::CreateFromJson(text);
    if (level == nullptr) {
        return 0;
    }
    // Writing is lossless for whatever reading produced: the second text must be the first.
    const std::string written = level->ExportToJson();
    const std::unique_ptr<Quorvel::LevelData> again = Quorvel::LevelData::CreateFromJson(written);
    if (again == nullptr || again->ExportToJson() != written) {
        std::abort();
    }
    return 0;
}
