#pragma once
// Draws a mesh at its node's transform with a material of its own.

#include <memory>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Object.h"

namespace Engine {

/// A mesh and this renderer's own material instance. Cloning the node copies the material, so a
/// clone can be recolored without touching the original. Listed in the world's RenderRegistry
/// from Awake to OnDestroy.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<const Mesh> mesh, Material material = {});

    const std::shared_ptr<const Mesh>& GetMesh() const { return mesh; }
    void SetMesh(std::shared_ptr<const Mesh> value) { mesh = std::move(value); }

    /// This renderer's own material; changes affect this renderer only.
    Material& GetMaterial() { return material; }
    const Material& GetMaterial() const { return material; }
    /// Replaces this renderer's material with a copy of `value`.
    void SetMaterial(const Material& value) { material = value; }
    /// The material's main color.
    Color GetColor() const { return material.color; }
    /// Sets the main color; a change to another value is told to the colorWatcher at once.
    void SetColor(Color value) {
        const bool changed = !(value == material.color);
        material.color = value;
        if (changed && colorWatcher) NotifyColorWatcher();
    }

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }
    bool IsEnabledFlag() const override { return enabled; }
    /// Whether the renderer draws this frame: enabled, with a mesh, on a node active in a scene.
    bool IsVisible() const;

    /// What follows this renderer's main color (other parts of one model): told of every change,
    /// so that it needs no look every frame. A clone's watcher is the copy of the original's when
    /// that lies in the copied tree.
    Handle<Component> colorWatcher;

    bool castShadows = true;      ///< darkens what lies behind it from the light
    bool receiveShadows = true;   ///< shows the shadows other renderers cast on it

    void Awake() override;
    void OnDestroy() override;

private:
    void NotifyColorWatcher();

    std::shared_ptr<const Mesh> mesh;
    Material material;
    bool enabled = true;
};

}  // namespace Engine
