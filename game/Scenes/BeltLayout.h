#pragma once
// Sizes the belt to the picture in play. The corners, the boarding and leaving points and the belt
// model are scene nodes; every picture of up to 16 x 16 cells (at the usual grid size) gets the same
// belt, and a bigger one gets a belt grown just enough to keep every cell in some pig's line of fire.
// The side of the belt next to the holding row stays where it is: a bigger picture grows away from
// the deck, and the picture and the super pig's fight point move with the belt's middle.

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace Engine {
class Node;
}

namespace Quorvel {

class LevelData;

/// Places the belt corners (travel order: near right, near left, far left, far right in world x and
/// z, which keeps the picture on every pig's left), the boarding and leaving points, the block
/// container and the belt model for the level in play. Reads its nodes from GameManager::Instance.
class BeltLayout : public Engine::Behaviour {
public:
    float minHalfWidth = 6.4f;        ///< half width of the belt's centre line, at the least (world x)
    float minHalfDepth = 6.4f;        ///< half depth of the belt's centre line, at the least (world z)
    float edgeClearance = 1.6f;       ///< from the picture's outer edge to the belt's centre line
    float nearSideZ = 1.4f;           ///< world z of the belt side next to the holding row
    float groundY = 0.0f;             ///< world y of the belt path, the picture and the lines of fire
    float beltWidth = 1.1f;           ///< width of the belt model
    float rollerSpacing = 0.8f;       ///< distance between two rollers of the belt model
    Engine::Vector3 fightPointOffset{0.0f, 5.0f, 3.0f};  ///< super pig fight point from the picture's middle
    Engine::Handle<Engine::Node> beltModel;  ///< parent of the belt's meshes (rebuilt on every fit)
    Engine::Handle<Engine::Node> board;      ///< the board under the picture, scaled to the belt's inside

    /// Refits when the level in play differs in size from the one fitted last.
    void Update() override;

    /// Half extents (x, z) of a level's picture: its cells at gridSize, and blocks of blockScale.
    static Engine::Vector2 PictureHalfExtents(const LevelData& level, float gridSize);
    /// Half width and half depth of the belt's centre line for a picture of those half extents.
    Engine::Vector2 BeltHalfExtents(Engine::Vector2 pictureHalfExtents, float cornerRadius) const;
    /// Places every node for a belt of these half extents and corner radius.
    void Fit(Engine::Vector2 beltHalfExtents, float cornerRadius);

private:
    void BuildBeltModel(Engine::Vector2 half, Engine::Vector3 middle);

    // The size fitted last; a new level of the same size needs nothing.
    bool fitted = false;
    Engine::Vector2 fittedHalf;
    float fittedRadius = 0.0f;
};

}  // namespace Quorvel
