#pragma once
// Where sounds go: the SDL_mixer device in the windowed app, a recorder headless and in tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"

namespace Engine {

/// Output of one-shot sounds. One backend is installed at a time; a silent one by default.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts `clip` at `volume` (0..1) alongside whatever already plays.
    virtual void Play(const std::shared_ptr<const AudioClip>& clip, float volume) = 0;

    /// Makes `backend` the current one (nullptr: a fresh SilentAudioBackend). Owned from then on.
    static void Install(std::unique_ptr<AudioBackend> backend);
    /// The installed backend (a SilentAudioBackend until another is installed).
    static AudioBackend& Current();
};

/// One sound that reached the silent backend.
struct AudioPlayRecord {
    std::string clipName;
    float volume = 0.0f;
    double gameTime = 0.0;         ///< game clock of the current world when it played (0 without one)
    std::uint64_t frame = 0;       ///< frame number of the current world (0 without one)
    std::shared_ptr<const AudioClip> clip;
};

/// Plays nothing and records the plays, for tests and headless runs: the latest ones, at least
/// KEPT_PLAYS of them, so that a long headless run does not grow without end.
class SilentAudioBackend : public AudioBackend {
public:
    /// Plays always kept; the record holds at most twice as many.
    static constexpr std::size_t KEPT_PLAYS = 4096;

    void Play(const std::shared_ptr<const AudioClip>& clip, float volume) override;

    /// The recorded plays, oldest first.
    const std::vector<AudioPlayRecord>& GetPlays() const { return plays; }
    /// How many recorded plays used a clip of this name.
    int CountPlays(const std::string& clipName) const;
    void ClearPlays() { plays.clear(); }

private:
    std::vector<AudioPlayRecord> plays;
};

}  // namespace Engine
