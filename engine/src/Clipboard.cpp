/*
 * Gives access to one process-wide clipboard, using an in-memory one while none is installed.
 */
#include "engine/Clipboard.h"

namespace Engine {

namespace {

std::unique_ptr<Clipboard>& Installed() {
    static std::unique_ptr<Clipboard> installed;
    return installed;
}

}  // namespace

Clipboard& Clipboard::Current() {
    static MemoryClipboard fallback;
    std::unique_ptr<Clipboard>& installed = Installed();
    return installed ? *installed : static_cast<Clipboard&>(fallback);
}

// Passing null goes back to the in-memory fallback.
void Clipboard::Install(std::unique_ptr<Clipboard> clipboard) { Installed() = std::move(clipboard); }

}  // namespace Engine
