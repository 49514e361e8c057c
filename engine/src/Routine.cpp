/*
 * Reads the clock and frame count of the current world, giving zero when there is none, and logs
 * whatever exception is being handled.
 */
#include "engine/Routine.h"

#include <exception>

#include "engine/Log.h"
#include "engine/World.h"

namespace Engine::detail {

double CurrentGameClock() {
    World* w = World::TryCurrent();
    return w ? w->Time().gameClock : 0.0;
}

std::uint64_t CurrentFrame() {
    World* w = World::TryCurrent();
    return w ? w->Time().frameCount : 0;
}

void ReportRoutineException() {
    try {
        // Rethrows the exception being handled, so the caller must be inside a catch block;
        // elsewhere this ends the program.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine ended with an exception: ") + e.what());
    } catch (...) {
        Log::Error("A routine ended with an unknown exception");
    }
}

}  // namespace Engine::detail
