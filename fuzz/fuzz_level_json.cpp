// Feeds arbitrary text to the level JSON reader: it must return a level or none, never crash,
// hang or exhaust memory. A level that reads must also write and read back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
    const std::unique_ptr<Quorvel::LevelData> again =
        Quorvel::LevelData::CreateFromJson(level->ExportToJson());
    if (again == nullptr || again->Rows() != level->Rows() || again->Cols() != level->Cols()) {
        std::abort();
    }
    return 0;
}
