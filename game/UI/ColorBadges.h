#pragma once
// Small marks on the editor's color buttons: the color symbol of the button's color code (while
// the symbols are on), and a lettered badge on every color that a color-vision deficiency would
// confuse with another of the row (the two of a pair share a letter).

#include <vector>

#include "engine/Color.h"

namespace Engine {
class Node;
}

namespace Quorvel {

/// Marks the editor puts on color buttons.
class ColorBadges {
public:
    /// Shows the symbol of `colorCode` in the middle of `button` (a child "Symbol", which takes no
    /// taps) while the symbols are on; removes it otherwise.
    static void ShowSymbol(Engine::Node& button, int colorCode);
    /// Gives buttons[i] (showing colors[i]) a badge "ConfusableMark" with the letters of the
    /// confusable pairs it belongs to (A for the first pair, ...); buttons without a pair lose
    /// theirs. Returns the number of pairs.
    static int MarkConfusable(const std::vector<Engine::Node*>& buttons,
                              const std::vector<Engine::Color>& colors);
};

}  // namespace Quorvel
