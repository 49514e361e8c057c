/*
 * Holds one level for the whole process between Begin and End, active only while its stored name
 * is non-empty.
 */
#include "Core/PlayTest.h"

namespace Quorvel::PlayTest {

namespace {
struct Current {
    std::string name;
    LevelData level;
};

Current& Shared() {
    static Current current;
    return current;
}
}  // namespace

void Begin(std::string levelName, LevelData level) {
    Shared().name = std::move(levelName);
    Shared().level = std::move(level);
    // Copies from the stored name because levelName has already been moved from.
    Shared().level.levelName = Shared().name;
}
bool IsActive() { return !Shared().name.empty(); }
const std::string& LevelName() { return Shared().name; }
const LevelData& Level() { return Shared().level; }
void End() { Shared() = Current{}; }

}  // namespace Quorvel::PlayTest
