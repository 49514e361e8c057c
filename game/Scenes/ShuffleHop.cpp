#include "Scenes/ShuffleHop.h"

#include <algorithm>
#include <cmath>

#include "Core/GameManager.h"
#include "Game/PigController.h"
#include "engine/Mathf.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

/// A deck slot in the deck container's space, as the pigs compute it.
Engine::Vector3 SlotOf(const GameManager& gm, const PigController& pig) {
    // Columns are centred on x = 0: with three of them, indexes 0, 1 and 2 give -1, 0 and 1 times
    // the spacing.
    const float columns = static_cast<float>(gm.deckColumns.size());
    return {gm.deckColSpacing * (static_cast<float>(pig.colIndex) - (columns - 1.0f) * 0.5f), 0.0f,
            gm.deckRowSpacing * static_cast<float>(pig.rowIndex)};
}

}  // namespace

bool ShuffleHop::IsHopping(const PigController& pig) const {
    return std::any_of(hops.begin(), hops.end(), [&pig](const Hop& hop) { return hop.pig.Get() == &pig; });
}

void ShuffleHop::Awake() { Listen(); }

void ShuffleHop::Listen() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm || gm->GetInstanceId() == listenedTo) return;
    listenedTo = gm->GetInstanceId();
    gm->onDeckShuffling.AddListener([self = Engine::Handle<ShuffleHop>(this)] {
        if (ShuffleHop* hop = self.Get()) hop->Wake();
    });
}

void ShuffleHop::Wake() {
    if (IsEnabled() || GetNode()->IsDestroyPending()) return;  // awake: the last frame noted the places
    const GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    // What an awake hop would have noted at the last frame's end: nothing moves deck pigs between
    // then and a shuffle (taps act in the frame's updates, after the shuffle buttons).
    places.clear();
    for (const auto& column : gm->deckColumns)
        for (const auto& handle : column) {
            PigController* pig = handle.Get();
            if (pig && pig->state == PigState::Deck) places[pig] = {pig->colIndex, pig->rowIndex};
        }
    lastLevelIndex = gm->currentLevelIndex;
    lastShuffleCount = gm->shuffleCount;
    SetEnabled(true);
}

void ShuffleHop::LateUpdate() {
    Listen();
    const GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    // A shuffle is the one thing that lowers the shuffle count without a new level.
    const bool newLevel = gm->currentLevelIndex != lastLevelIndex || gm->shuffleCount > lastShuffleCount;
    const bool shuffled = !newLevel && gm->shuffleCount < lastShuffleCount;
    if (newLevel) hops.clear();
    lastLevelIndex = gm->currentLevelIndex;
    lastShuffleCount = gm->shuffleCount;

    std::map<const PigController*, Place> now;
    for (const auto& column : gm->deckColumns)
        for (const auto& handle : column) {
            PigController* pig = handle.Get();
            if (!pig || pig->state != PigState::Deck) continue;
            now[pig] = {pig->colIndex, pig->rowIndex};
            if (!shuffled) continue;
            const auto before = places.find(pig);
            if (before == places.end()) continue;
            if (before->second.column == pig->colIndex && before->second.row == pig->rowIndex) continue;
            std::erase_if(hops, [pig](const Hop& hop) { return hop.pig.Get() == pig; });
            hops.push_back({pig, pig->GetNode()->GetLocalPosition(), 0.0f});
        }
    places = std::move(now);

    const float dt = Engine::Time::DeltaTime();
    std::erase_if(hops, [&](Hop& hop) {
        PigController* pig = hop.pig.Get();
        if (!pig || pig->state != PigState::Deck) return true;  // gone, or launched meanwhile
        hop.elapsed += dt;
        const float t = Engine::Mathf::Clamp01(hop.elapsed / duration);
        const float eased = t * t * (3.0f - 2.0f * t);
        const Engine::Vector3 to = SlotOf(*gm, *pig);
        Engine::Vector3 at = hop.from + (to - hop.from) * eased;
        at.y += height * std::sin(Engine::Mathf::PI * t);
        pig->GetNode()->SetLocalPosition(at);
        return t >= 1.0f;
    });
    if (hops.empty()) {
        places.clear();
        SetEnabled(false);
    }
}

}  // namespace Quorvel
