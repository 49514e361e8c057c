#pragma once
// Level names compared in any letter case: ASCII letters folded to lower case, every other byte
// kept, so that names differing only in case of A-Z are one name on every file system.

#include <string>
#include <string_view>

namespace Quorvel {

/// The text with A-Z turned into a-z.
std::string FoldCase(std::string_view text);

}  // namespace Quorvel
