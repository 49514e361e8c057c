/*
 * Keeps one level name for the whole process, where an empty name means that no play-test is
 * running.
 */
#include "Core/PlayTest.h"

namespace Quorvel::PlayTest {

namespace {
std::string& Current() {
    static std::string level;
    return level;
}
}  // namespace

void Begin(std::string levelName) { Current() = std::move(levelName); }
bool IsActive() { return !Current().empty(); }
const std::string& LevelName() { return Current(); }
void End() { Current().clear(); }

}  // namespace Quorvel::PlayTest
