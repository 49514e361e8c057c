// Feeds arbitrary text to the level JSON reader: it must return a level or none, never crash,
// hang or exhaust memory. The fast reader and the tree reader must agree on every text: the same
// level or none, and the same log lines, both through CreateFromJson and through ImportFromJson.
// A level that reads must write a text that reads back to the same level.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Data/LevelData.h"
#include "engine/Log.h"

namespace {

using Quorvel::LevelData;
using Reader = LevelData::JsonReader;

struct Outcome {
    bool loaded = false;
    std::string written;
    std::vector<std::string> log;

    bool operator==(const Outcome&) const = default;
};

Outcome Create(std::string_view text, Reader reader) {
    Engine::LogCapture log;
    const std::unique_ptr<LevelData> level = LevelData::CreateFromJson(text, reader);
    return {level != nullptr, level ? level->ExportToJson() : std::string(), log.AllTexts()};
}

Outcome Import(std::string_view text, Reader reader) {
    LevelData level;
    level.layoutRows = {{{1, 0}}};
    level.deck = {{{{1, 4}}}};
    level.jsonInput = std::string(text);
    Engine::LogCapture log;
    level.ImportFromJson(reader);
    return {true, level.ExportToJson(), log.AllTexts()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every rejected input logs a line; printing them would dominate the run time.
    Engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome fast = Create(text, Reader::Fast);
    if (!(fast == Create(text, Reader::Tree)) ||
        !(Import(text, Reader::Fast) == Import(text, Reader::Tree))) {
        std::abort();
    }
    if (!fast.loaded) {
        return 0;
    }
    // Writing is lossless for whatever reading produced: the second text must be the first.
    const std::unique_ptr<LevelData> again = LevelData::CreateFromJson(fast.written);
    if (again == nullptr || again->ExportToJson() != fast.written) {
        std::abort();
    }
    return 0;
}
