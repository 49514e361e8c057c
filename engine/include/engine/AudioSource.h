#pragma once
// Plays clips from a node: one-shot sounds that overlap freely.

#include <memory>

#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace Engine {

/// Sends one-shot sounds to the installed AudioBackend. A new sound never stops one that plays.
class AudioSource : public Component {
public:
    AudioSource() = default;

    float volume = 1.0f;   ///< 0..1, multiplies every sound of this source

    /// Plays `clip` once at volume x volumeScale (clamped to 0..1); no clip plays nothing.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f) const;
};

}  // namespace Engine
