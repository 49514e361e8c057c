/*
 * Keeps one process-wide audio backend, silent until another is installed. The silent one makes no
 * sound but records each play.
 */
#include "engine/AudioBackend.h"

#include "engine/World.h"

namespace Engine {

namespace {
std::unique_ptr<AudioBackend>& Installed() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    return backend;
}
}  // namespace

// A null backend puts a fresh silent one in place, so Current() always has an object to return.
// The old backend is destroyed here, which ends references taken from Current().
void AudioBackend::Install(std::unique_ptr<AudioBackend> backend) {
    Installed() = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

AudioBackend& AudioBackend::Current() { return *Installed(); }

void SilentAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, float volume) {
    AudioPlayRecord record;
    record.clipName = clip ? clip->GetName() : std::string();
    record.volume = volume;
    if (World* world = World::TryCurrent()) {
        record.gameTime = world->Time().gameClock;
        record.frame = world->Time().frameCount;
    }
    record.clip = clip;
    // Dropping the older half at once keeps each play O(1) on average.
    if (plays.size() >= 2 * KEPT_PLAYS)
        plays.erase(plays.begin(), plays.end() - static_cast<std::ptrdiff_t>(KEPT_PLAYS));
    // At most 2 * KEPT_PLAYS records stay.
    plays.push_back(std::move(record));
}

// Plays already trimmed by Play are not counted.
int SilentAudioBackend::CountPlays(const std::string& clipName) const {
    int count = 0;
    for (const AudioPlayRecord& play : plays)
        if (play.clipName == clipName) ++count;
    return count;
}

}  // namespace Engine
