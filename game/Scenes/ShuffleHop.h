#pragma once
// Makes a shuffle visible: when the match controller deals the deck anew, every pig that got a new
// place hops there along an arc, over the pigs in between, instead of sliding through them. The
// pigs' own glide to their slots goes on underneath; the hop only decides where they show.

#include <map>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace Quorvel {

class PigController;

/// Watches the deck of GameManager::Instance and flies the pigs of a shuffle to their new places.
class ShuffleHop : public Engine::Behaviour {
public:
    float duration = 0.55f;  ///< seconds of one hop
    float height = 1.6f;     ///< world units of the arc at its top

    /// Starts hops for the pigs a shuffle moved, then places every hopping pig.
    void LateUpdate() override;
    /// Whether a pig is hopping now.
    bool IsHopping(const PigController& pig) const;

private:
    struct Place {
        int column = -1;
        int row = -1;
    };
    struct Hop {
        Engine::Handle<PigController> pig;
        Engine::Vector3 from;  ///< local position when the shuffle happened
        float elapsed = 0.0f;
    };

    std::map<const PigController*, Place> places;  // where each deck pig stood last frame
    std::vector<Hop> hops;
    int lastShuffleCount = -1;
    int lastLevelIndex = -1;
};

}  // namespace Quorvel
