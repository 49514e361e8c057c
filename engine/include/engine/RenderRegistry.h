#pragma once
// What a renderer draws, listed per world so that drawing needs no walk of the node tree.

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

    const std::vector<MeshRenderer*>& GetMeshRenderers() const { return meshRenderers; }
    const std::vector<TextLabel*>& GetTextLabels() const { return textLabels; }
    const std::vector<DirectionalLight*>& GetDirectionalLights() const { return lights; }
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

private:
    World& world;
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<TextLabel*> textLabels;
    std::vector<DirectionalLight*> lights;
};

}  // namespace Engine
