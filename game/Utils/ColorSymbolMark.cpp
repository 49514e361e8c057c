/*
 * Has ColorSymbols set up its node's mark once, then disables itself.
 */
#include "Utils/ColorSymbolMark.h"

#include "Utils/ColorSymbols.h"

namespace Quorvel {

void ColorSymbolMark::Start() {
    ColorSymbols::UpdateMark(*GetNode());
    SetEnabled(false);
}

}  // namespace Quorvel
