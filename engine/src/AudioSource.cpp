/*
 * Plays a clip once through the installed audio backend.
 */
#include "engine/AudioSource.h"

#include <cmath>

#include "engine/AudioBackend.h"
#include "engine/Mathf.h"

namespace Engine {

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) const {
    if (!clip) return;
    // Levels 0.5 and 4 give 2, clamped to 1; NaN becomes silence.
    float level = volume * volumeScale;
    AudioBackend::Current().Play(clip, std::isnan(level) ? 0.0f : Mathf::Clamp01(level));
}

}  // namespace Engine
