#pragma once
// The sun of a scene: parallel light along its node's forward axis.

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Vector.h"

namespace Engine {

/// Light from infinitely far away, shining along the node's forward (+z) axis. Listed in the
/// world's RenderRegistry from Awake to OnDestroy.
class DirectionalLight : public Component {
public:
    DirectionalLight() = default;

    Color color = Color::White();
    float intensity = 1.0f;        ///< multiplies color; 0 switches the light off
    bool shadows = true;           ///< whether renderers that cast shadows do so for this light
    float shadowStrength = 0.6f;   ///< 0 (no darkening) .. 1 (shadowed parts get no direct light)

    /// World-space unit direction the light travels in (the node's forward).
    Vector3 GetDirection() const;

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }
    bool IsEnabledFlag() const override { return enabled; }
    /// Whether the light shines this frame: enabled, on a node active in a scene.
    bool IsShining() const;

    void Awake() override;
    void OnDestroy() override;

private:
    bool enabled = true;
};

}  // namespace Engine
