#pragma once
// Where the program runs from, for links that lead back to it.

#include <string>

namespace Engine {

/// The address of the page the program runs in, without its query and fragment; empty outside a
/// browser.
std::string PageAddress();

}  // namespace Engine
