/*
 * Builds audio clips from interleaved float samples, refusing formats that do not add up. Create
 * checks first and then constructs, so a bad format gives a logged error and null.
 */
#include "engine/AudioClip.h"

#include <atomic>

#include "engine/Log.h"

namespace Engine {

namespace {
// The first id is 1, so 0 is not handed out at the start; the atomic counter keeps ids distinct
// across threads.
std::uint64_t NextClipId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}
}  // namespace

AudioClip::AudioClip(Token, std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name(std::move(name)), sampleRate(sampleRate), channels(channels), samples(std::move(samples)), id(NextClipId()) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int sampleRate, int channels,
                                             std::vector<float> samples) {
    if (sampleRate <= 0 || channels <= 0) {
        Log::Error("AudioClip '" + name + "': sample rate " + std::to_string(sampleRate) + " and " +
                   std::to_string(channels) + " channels must both be positive");
        return nullptr;
    }
    // Five samples in two channels leave 1 over and fail; an empty list passes.
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        Log::Error("AudioClip '" + name + "': " + std::to_string(samples.size()) +
                   " samples do not divide into " + std::to_string(channels) + " channels");
        return nullptr;
    }
    return std::make_shared<AudioClip>(Token{}, std::move(name), sampleRate, channels, std::move(samples));
}

}  // namespace Engine
