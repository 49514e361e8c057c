#pragma once
// Gives a centred, camera-facing text label a tap target shaped like what is drawn: its backing
// pill (or its text block) is a stadium, the same shape as two overlapping spheres of the pill's
// half height placed at the centres of its round ends. The label's node is expected to face the
// camera (FaceCamera), so the two spheres lie side by side on screen.

#include <cstddef>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace Engine {
class SphereCollider;
class TextLabel;
}  // namespace Engine

namespace Quorvel {

/// Keeps two sphere colliders on the label's node fitted to the label's pill.
class LabelTapArea : public Engine::Behaviour {
public:
    /// Width of one character of the label's figures, as a fraction of its font size (the bold UI
    /// font's digits advance about 0.7 em).
    static constexpr float CHARACTER_WIDTH = 0.7f;

    Engine::Handle<Engine::TextLabel> label;       ///< the label whose pill is covered
    Engine::Handle<Engine::SphereCollider> left;   ///< the sphere of the pill's left end
    Engine::Handle<Engine::SphereCollider> right;  ///< the sphere of the pill's right end

    /// Fits the spheres at once.
    void Start() override;
    /// Refits the spheres when the text's length changed.
    void LateUpdate() override;
    /// Width and height of the label's pill (its text block when it has none), in its local units.
    static void PillSize(const Engine::TextLabel& label, float& width, float& height);
    /// Fits the spheres to the label's current text now (also usable on a template, where no
    /// behaviour runs, so that clones start fitted).
    void Fit();

private:
    std::size_t fittedLength = static_cast<std::size_t>(-1);
};

}  // namespace Quorvel
