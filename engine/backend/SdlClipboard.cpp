/*
 * Moves text between SDL's clipboard and std::string, freeing SDL's buffer once it is copied; a
 * failed write is logged and not reported to the caller.
 */
#include "SdlClipboard.h"

#include <SDL.h>

#include "engine/Log.h"

namespace Engine {

std::string SdlClipboard::GetText() {
    if (!SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string copy = text;
    SDL_free(text);
    return copy;
}

void SdlClipboard::SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0)
        Log::Warning(std::string("The clipboard cannot be set: ") + SDL_GetError());
}

}  // namespace Engine
