#pragma once
// What a renderer draws, listed per world so that drawing needs no walk of the node tree.

#include <unordered_map>
#include <vector>

#include "engine/World.h"

namespace Engine {

class DirectionalLight;
class MeshRenderer;
class TextLabel;

/// Every MeshRenderer, TextLabel and DirectionalLight of the scene that has run Awake and is not
/// destroyed yet, in the order they awoke. Templates never appear (their components never awake).
/// The lists include disabled components and inactive nodes: check IsVisible() / IsShining().
/// Pointers are valid until the end of the frame in which they were read.
class RenderRegistry : public WorldModule {
public:
    explicit RenderRegistry(World& world) : world(world) {}

    const std::vector<MeshRenderer*>& GetMeshRenderers() const { return meshRenderers.Items(); }
    const std::vector<TextLabel*>& GetTextLabels() const { return textLabels.Items(); }
    const std::vector<DirectionalLight*>& GetDirectionalLights() const { return lights.Items(); }
    /// The first light that shines, or nullptr.
    DirectionalLight* FindMainLight() const;

    /// Called by the components themselves (Awake / OnDestroy).
    void Add(MeshRenderer* renderer);
    void Remove(MeshRenderer* renderer);
    void Add(TextLabel* label);
    void Remove(TextLabel* label);
    void Add(DirectionalLight* light);
    void Remove(DirectionalLight* light);

    World& GetWorld() const { return world; }
    /// Entries held in the three lists, gaps left by removals included (memory checks).
    std::size_t StoredEntryCount() const {
        return meshRenderers.StoredCount() + textLabels.StoredCount() + lights.StoredCount();
    }

    /// Items in insertion order; adding and removing cost O(1) (a level load adds thousands, a
    /// level clear removes them), the gaps removals leave are closed on the next read, or by the
    /// removal that makes them half of the list (headless, nothing reads it).
    template <class T>
    class OrderedSet {
    public:
        void Add(T* item) {
            if (!item || slots.count(item)) return;
            slots.emplace(item, items.size());
            items.push_back(item);
        }
        void Remove(T* item) {
            auto it = slots.find(item);
            if (it == slots.end()) return;
            items[it->second] = nullptr;
            slots.erase(it);
            ++holes;
            // Each compaction here follows as many removals as it moves items: O(1) per removal.
            if (holes > MIN_HOLES && holes * 2 > items.size()) Compact();
        }
        const std::vector<T*>& Items() const {
            if (holes) Compact();
            return items;
        }

        /// Slots in use, gaps included.
        std::size_t StoredCount() const { return items.size(); }

    private:
        static constexpr std::size_t MIN_HOLES = 32;
        void Compact() const {
            std::size_t out = 0;
            for (T* item : items)
                if (item) {
                    slots[item] = out;
                    items[out++] = item;
                }
            items.resize(out);
            holes = 0;
        }
        mutable std::vector<T*> items;
        mutable std::unordered_map<T*, std::size_t> slots;
        mutable std::size_t holes = 0;
    };

private:
    World& world;
    OrderedSet<MeshRenderer> meshRenderers;
    OrderedSet<TextLabel> textLabels;
    OrderedSet<DirectionalLight> lights;
};

}  // namespace Engine
