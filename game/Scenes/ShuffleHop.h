#pragma once
// Makes a shuffle visible: when the match controller deals the deck anew, every pig that got a new
// place hops there along an arc, over the pigs in between, instead of sliding through them. The
// pigs' own glide to their slots goes on underneath; the hop only decides where they show.
// Between shuffles it sleeps (disabled): the match controller's onDeckShuffling wakes it.

#include <cstdint>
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

    /// Listens for the match controller's shuffles.
    void Awake() override;
    /// Starts hops for the pigs a shuffle moved, then places every hopping pig; goes to sleep once
    /// no pig hops.
    void LateUpdate() override;
    /// Whether a pig is hopping now.
    bool IsHopping(const PigController& pig) const;

private:
    /// Subscribes to GameManager::Instance's shuffles once.
    void Listen();
    /// A shuffle is about to deal the deck: notes where every pig stands and wakes up.
    void Wake();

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
    std::uint64_t listenedTo = 0;  // instance id of the match controller listened to
};

}  // namespace Quorvel
