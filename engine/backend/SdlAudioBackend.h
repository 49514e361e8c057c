#pragma once
// One-shot sounds on SDL2_mixer: each clip is converted once to the device's format and kept as a
// Mix_Chunk; plays overlap on 32 mixing channels.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/AudioBackend.h"

struct Mix_Chunk;

namespace Engine {

class SdlAudioBackend : public AudioBackend {
public:
    static constexpr int CHANNELS = 32;

    /// Opens the audio device; nullptr (with `why` set) when there is none or it cannot be opened.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& why);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void Play(const std::shared_ptr<const AudioClip>& clip, float volume) override;

private:
    SdlAudioBackend(int frequency, std::uint16_t format, int channels);

    struct Converted {
        std::weak_ptr<const AudioClip> source;
        std::vector<std::uint8_t> bytes;  // owned here: the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };
    Converted* Convert(const std::shared_ptr<const AudioClip>& clip);
    void DropExpired();

    int frequency;
    std::uint16_t format;
    int channels;
    std::unordered_map<std::uint64_t, Converted> cache;
};

}  // namespace Engine
