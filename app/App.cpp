#include "App.h"

#include <cstdio>

#include "Version.h"

namespace Quorvel {
int RunApp(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::printf("quorvel %s\n", Version());
    return 0;
}
}  // namespace Quorvel
