#include "SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Log.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Engine {

namespace {

/// Mutes the process's standard error while it lives. Without a sound card libasound prints its
/// own half-dozen lines while SDL probes it; the app reports the failure itself, in one line.
class QuietStandardError {
public:
    QuietStandardError() {
#if defined(__unix__) || defined(__APPLE__)
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY);
        if (saved >= 0 && sink >= 0) dup2(sink, STDERR_FILENO);
        if (sink >= 0) close(sink);
#endif
    }
    ~QuietStandardError() {
#if defined(__unix__) || defined(__APPLE__)
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
#endif
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved = -1;
};

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& why) {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
        why = Mix_GetError();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(CHANNELS);
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(frequency, format, channels));
}

SdlAudioBackend::SdlAudioBackend(int frequency, std::uint16_t format, int channels)
    : frequency(frequency), format(format), channels(channels) {}

SdlAudioBackend::~SdlAudioBackend() {
    // Chunks must not be freed while a channel still reads them.
    Mix_HaltChannel(-1);
    for (auto& [id, converted] : cache) Mix_FreeChunk(converted.chunk);
    cache.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudioBackend::Converted* SdlAudioBackend::Convert(const std::shared_ptr<const AudioClip>& clip) {
    auto it = cache.find(clip->GetId());
    if (it != cache.end()) return &it->second;
    DropExpired();

    const std::vector<float>& samples = clip->GetSamples();
    if (samples.empty()) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip->GetChannels()), clip->GetSampleRate(),
                          format, static_cast<Uint8>(channels), frequency) < 0) {
        Log::Warning("Sound '" + clip->GetName() + "' cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    const std::size_t inputBytes = samples.size() * sizeof(float);
    cvt.len = static_cast<int>(inputBytes);
    std::vector<std::uint8_t> buffer(inputBytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    // Out-of-range samples would wrap around in the integer format; clamp them first.
    std::vector<float> clamped(samples.size());
    std::transform(samples.begin(), samples.end(), clamped.begin(),
                   [](float s) { return std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f; });
    std::memcpy(buffer.data(), clamped.data(), inputBytes);
    cvt.buf = buffer.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Warning("Sound '" + clip->GetName() + "' cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    buffer.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    Converted converted;
    converted.source = clip;
    converted.bytes = std::move(buffer);
    converted.chunk = Mix_QuickLoad_RAW(converted.bytes.data(), static_cast<Uint32>(converted.bytes.size()));
    if (!converted.chunk) {
        Log::Warning("Sound '" + clip->GetName() + "' cannot be loaded: " + Mix_GetError());
        return nullptr;
    }
    return &cache.emplace(clip->GetId(), std::move(converted)).first->second;
}

void SdlAudioBackend::DropExpired() {
    for (auto it = cache.begin(); it != cache.end();) {
        if (!it->second.source.expired()) {
            ++it;
            continue;
        }
        // A gone clip may still sound on a channel; stop those before the chunk goes.
        for (int channel = 0; channel < CHANNELS; ++channel)
            if (Mix_Playing(channel) && Mix_GetChunk(channel) == it->second.chunk) Mix_HaltChannel(channel);
        Mix_FreeChunk(it->second.chunk);
        it = cache.erase(it);
    }
}

void SdlAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, float volume) {
    if (!clip) return;
    const float level = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (level <= 0.0f) return;
    Converted* converted = Convert(clip);
    if (!converted) return;
    // Hold the mixer between start and volume, so no buffer of the sound goes out at the
    // channel's previous volume.
    SDL_LockAudio();
    const int channel = Mix_PlayChannel(-1, converted->chunk, 0);
    // Every channel busy: this one-shot is dropped rather than cutting one that plays.
    if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
    SDL_UnlockAudio();
}

}  // namespace Engine
