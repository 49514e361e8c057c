#include "Version.h"

namespace Quorvel {
const char* Version() { return "0.1.0"; }
}  // namespace Quorvel
