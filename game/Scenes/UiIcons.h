#pragma once
// Pictures for the screens, painted in code from signed distance shapes: white icons that the UI
// tints by an image's color, a few full-color pictures (pig face, coin) and background gradients.

#include <memory>
#include <vector>

#include "engine/Color.h"

namespace Engine {
class Texture2D;
}

namespace Quorvel {

/// Paints the screens' pictures once per run and hands out the same read-only texture after that.
class UiIcons {
public:
    /// Side of the square icon textures, pixels.
    static constexpr int ICON_SIZE = 128;

    /// How a picture's pixels are found: each from its own distance to the shapes, or a block of
    /// pixels at a time where a shape's edge is too far from the block to touch any of them (the
    /// same pixels, several times faster).
    enum class Fill { EveryPixel, Blocks };

    /// House with a door: back to the main menu.
    static std::shared_ptr<const Engine::Texture2D> Home();
    /// Loudspeaker with sound waves (on) or with a cross (off).
    static std::shared_ptr<const Engine::Texture2D> Speaker(bool on);
    /// Open hand: the hand picker.
    static std::shared_ptr<const Engine::Texture2D> Hand();
    /// Two crossing arrows: the shuffle.
    static std::shared_ptr<const Engine::Texture2D> Shuffle();
    /// Five-pointed star: the super shot.
    static std::shared_ptr<const Engine::Texture2D> Star();
    /// A tray with a plus above it: the extra tray.
    static std::shared_ptr<const Engine::Texture2D> Tray();
    /// A pencil: the level editor.
    static std::shared_ptr<const Engine::Texture2D> Pencil();
    /// A chevron pointing right (or left): next and previous.
    static std::shared_ptr<const Engine::Texture2D> Arrow(bool right);
    /// A check mark: a cleared level.
    static std::shared_ptr<const Engine::Texture2D> Check();
    /// Four squares in a grid: every level.
    static std::shared_ptr<const Engine::Texture2D> Grid();
    /// Play triangle.
    static std::shared_ptr<const Engine::Texture2D> Play();
    /// Circular arrow: retry.
    static std::shared_ptr<const Engine::Texture2D> Retry();
    /// An eye with symbols in it (open) or struck through (closed): the color symbols switch.
    static std::shared_ptr<const Engine::Texture2D> Eye(bool open);
    /// Smooth disk filling the texture (tinted, for round badges).
    static std::shared_ptr<const Engine::Texture2D> Disk();
    /// Full-color pig face; sad turns the smile into a frown and closes the eyes.
    static std::shared_ptr<const Engine::Texture2D> PigFace(bool sad);
    /// Full-color gold coin.
    static std::shared_ptr<const Engine::Texture2D> Coin();
    /// Every icon and full-color picture above, painted afresh with `fill` (in the order they are
    /// declared; the open eye before the closed one), for checks and benchmarks of the painting.
    static std::vector<std::shared_ptr<const Engine::Texture2D>> PaintAll(Fill fill);
    /// A vertical gradient from bottom to top, for full-screen backgrounds.
    static std::shared_ptr<const Engine::Texture2D> Gradient(Engine::Color bottom, Engine::Color top);
};

}  // namespace Quorvel
