/*
 * Keeps the clipboard text in a string on the page's Module object and reaches it through two
 * small JavaScript functions, so a read returns at once.
 */
#include "WebClipboard.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdlib>

// The bridge lives in the page's script (tools/web/pre.js): Module.quorvelClipboard holds the text.
EM_JS(char*, quorvel_clipboard_read, (), {
    var text = Module.quorvelClipboard || "";
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});

EM_JS(void, quorvel_clipboard_write, (const char* text), {
    var value = UTF8ToString(text);
    Module.quorvelClipboard = value;
    if (Module.quorvelCopyToSystem) Module.quorvelCopyToSystem(value);
});

namespace Engine {

std::string WebClipboard::GetText() {
    char* text = quorvel_clipboard_read();
    std::string copy = text ? text : "";
    // The script allocated this copy with _malloc, and ownership passes here; without the free
    // each paste would leak it.
    std::free(text);
    return copy;
}

void WebClipboard::SetText(const std::string& text) { quorvel_clipboard_write(text.c_str()); }

}  // namespace Engine

#endif  // __EMSCRIPTEN__
