#pragma once
// A small picture of a level: its blocks as the game colors them, a square of pixels per cell,
// row 0 at the bottom; empty cells transparent.

#include <memory>

#include "Data/LevelData.h"
#include "engine/Texture.h"

namespace Quorvel::LevelThumbnail {

/// Pixels per side of a cell: sharp under bilinear sampling at tile size.
constexpr int PIXELS_PER_CELL = 6;
/// A grid side past this is drawn one pixel a cell (the picture would grow past 1024 pixels).
constexpr int MAX_SIDE_PIXELS = 1024;

/// The level's picture, or nullptr for a level without cells.
std::shared_ptr<Engine::Texture2D> Make(const LevelData& level);

}  // namespace Quorvel::LevelThumbnail
