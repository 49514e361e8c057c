#include "engine/PageAddress.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

// emscripten 3.1.6 has no EM_ASM_PTR: a JavaScript function of its own hands the text back.
EM_JS(char*, quorvel_page_address, (), {
    var address = window.location.origin + window.location.pathname;
    var size = lengthBytesUTF8(address) + 1;
    var out = _malloc(size);
    stringToUTF8(address, out, size);
    return out;
});
#endif

namespace Engine {

std::string PageAddress() {
#ifdef __EMSCRIPTEN__
    char* text = quorvel_page_address();
    std::string address = text ? text : "";
    std::free(text);
    return address;
#else
    return {};
#endif
}

}  // namespace Engine
