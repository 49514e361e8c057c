/*
 * Paints a level's grid into a new texture cell by cell, taking each color from the level's
 * palette first, then from the built-in block colors, and white when neither has the code.
 */
#include "UI/LevelThumbnail.h"

#include <algorithm>

#include "Game/BlockController.h"

namespace Quorvel::LevelThumbnail {

std::shared_ptr<Engine::Texture2D> Make(const LevelData& level) {
    const int rows = level.Rows();
    const int cols = level.Cols();
    if (rows <= 0 || cols <= 0) return nullptr;
    // A longest side of 170 cells makes 1020 pixels and keeps 6 a cell; 171 would make 1026, so it
    // drops to 1.
    const int scale = std::max(rows, cols) * PIXELS_PER_CELL <= MAX_SIDE_PIXELS ? PIXELS_PER_CELL : 1;
    // Even at one pixel a cell a grid can exceed the texture limit; callers then get nullptr, as
    // for an empty level.
    if (cols * scale > Engine::Texture2D::MAX_SIZE || rows * scale > Engine::Texture2D::MAX_SIZE) return nullptr;
    auto texture = Engine::Texture2D::Create(level.levelName + " thumbnail", cols * scale, rows * scale);
    if (!texture) return nullptr;
    const std::vector<Engine::Color> builtIn = BlockController::DefaultBlockColors();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int code = level.GetCell(r, c);
            if (code == 0) continue;
            Engine::Color color = Engine::Color::Clear();
            // The palette starts at code 1, so code 3 reads palette[2], while the built-in colors
            // are indexed by the code itself.
            if (code >= 1 && code <= static_cast<int>(level.palette.size()))
                color = level.palette[static_cast<std::size_t>(code - 1)];
            else if (code >= 0 && code < static_cast<int>(builtIn.size()))
                color = builtIn[static_cast<std::size_t>(code)];
            else
                color = Engine::Color::White();
            // At scale 6 the cell in row 1, column 2 fills x 12 to 17 and y 6 to 11.
            for (int y = 0; y < scale; ++y)
                for (int x = 0; x < scale; ++x) texture->SetPixel(c * scale + x, r * scale + y, color);
        }
    return texture;
}

}  // namespace Quorvel::LevelThumbnail
