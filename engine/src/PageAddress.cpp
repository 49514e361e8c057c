#include "engine/PageAddress.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#endif

namespace Engine {

std::string PageAddress() {
#ifdef __EMSCRIPTEN__
    char* text = static_cast<char*>(EM_ASM_PTR({
        var address = window.location.origin + window.location.pathname;
        var size = lengthBytesUTF8(address) + 1;
        var out = _malloc(size);
        stringToUTF8(address, out, size);
        return out;
    }));
    std::string address = text ? text : "";
    std::free(text);
    return address;
#else
    return {};
#endif
}

}  // namespace Engine
