#pragma once

namespace Quorvel {
/// The game's version text, shown in logs and --help.
const char* Version();
}  // namespace Quorvel
