#pragma once
// Sound data: PCM samples shared read-only between the sources that play them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// Interleaved float samples (-1..1) at a sample rate, one or more channels. Immutable once made.
class AudioClip {
public:
    /// A clip of `samples` (interleaved by channel). Logs an error and returns nullptr when the
    /// rate or channel count is not positive or the sample count is not a multiple of channels.
    static std::shared_ptr<AudioClip> Create(std::string name, int sampleRate, int channels,
                                             std::vector<float> samples);

    const std::string& GetName() const { return name; }
    int GetSampleRate() const { return sampleRate; }   ///< frames per second
    int GetChannels() const { return channels; }
    const std::vector<float>& GetSamples() const { return samples; }
    /// Sample frames (one sample per channel each).
    std::size_t GetFrameCount() const { return samples.size() / static_cast<std::size_t>(channels); }
    /// Duration in seconds.
    float GetLength() const { return static_cast<float>(GetFrameCount()) / static_cast<float>(sampleRate); }
    /// Process-unique id, so a backend can cache its converted copy without address reuse.
    std::uint64_t GetId() const { return id; }

private:
    struct Token {};

public:
    /// Use Create (it checks the data).
    AudioClip(Token, std::string name, int sampleRate, int channels, std::vector<float> samples);

private:
    std::string name;
    int sampleRate;
    int channels;
    std::vector<float> samples;
    std::uint64_t id;
};

}  // namespace Engine
