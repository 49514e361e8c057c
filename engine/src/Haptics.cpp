#include "engine/Haptics.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace Engine {

namespace {
int requests = 0;
int lastMilliseconds = 0;
}  // namespace

void Haptics::Vibrate(int milliseconds) {
    milliseconds = std::clamp(milliseconds, 1, 1000);
    ++requests;
    lastMilliseconds = milliseconds;
#ifdef __EMSCRIPTEN__
    // Browsers without the interface (or that refuse it before the first touch) simply skip it.
    EM_ASM(
        {
            // No strict comparison here: clang-format splits the JavaScript operator.
            if (window.navigator && window.navigator.vibrate) window.navigator.vibrate($0);
        },
        milliseconds);
#endif
}

int Haptics::RequestCount() { return requests; }
int Haptics::LastMilliseconds() { return lastMilliseconds; }
void Haptics::Reset() {
    requests = 0;
    lastMilliseconds = 0;
}

}  // namespace Engine
