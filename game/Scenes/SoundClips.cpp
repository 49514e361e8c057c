#include "Scenes/SoundClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/SoundManager.h"
#include "engine/AudioClip.h"

namespace Quorvel {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float RATE = static_cast<float>(SoundClips::SAMPLE_RATE);
// Every clip ramps in and out over these spans so it neither starts nor stops on a step.
constexpr float FADE_IN_SECONDS = 0.003f;
constexpr float FADE_OUT_SECONDS = 0.012f;

std::size_t FrameCount(float seconds) { return static_cast<std::size_t>(seconds * RATE); }

/// Noise of its own, so that building the clips never draws from the game's seeded generator.
class Noise {
public:
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state = 0x9E3779B9u;
};

/// Chamberlin state-variable filter; Band() is a soft resonant band-pass, Low() a low-pass.
class StateVariableFilter {
public:
    void Process(float input, float cutoffHz, float damping) {
        const float f = 2.0f * std::sin(PI * std::min(cutoffHz, RATE / 6.0f) / RATE);
        low += f * band;
        const float high = input - low - damping * band;
        band += f * high;
    }
    float Band() const { return band; }
    float Low() const { return low; }

private:
    float low = 0.0f;
    float band = 0.0f;
};

/// A voice with a few harmonics at relative weights, phase kept across frequency changes.
class Voice {
public:
    explicit Voice(std::vector<float> harmonicWeights) : weights(std::move(harmonicWeights)) {}

    float Next(float frequencyHz) {
        phase += 2.0f * PI * frequencyHz / RATE;
        if (phase > 2.0f * PI) phase -= 2.0f * PI;
        float sum = 0.0f;
        for (std::size_t h = 0; h < weights.size(); ++h)
            sum += weights[h] * std::sin(phase * static_cast<float>(h + 1));
        return sum;
    }

private:
    std::vector<float> weights;
    float phase = 0.0f;
};

/// Scales to `peak`, then applies the raised-cosine fades, ending exactly on silence.
std::shared_ptr<Engine::AudioClip> Finish(const std::string& name, std::vector<float> samples, float peak) {
    float loudest = 0.0f;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    const float gain = loudest > 0.0f ? peak / loudest : 0.0f;
    const std::size_t fadeIn = std::max<std::size_t>(1, FrameCount(FADE_IN_SECONDS));
    const std::size_t fadeOut = std::max<std::size_t>(1, FrameCount(FADE_OUT_SECONDS));
    const std::size_t n = samples.size();
    for (std::size_t i = 0; i < n; ++i) {
        float fade = 1.0f;
        if (i < fadeIn)
            fade = 0.5f - 0.5f * std::cos(PI * static_cast<float>(i) / static_cast<float>(fadeIn));
        const std::size_t fromEnd = n - 1 - i;
        if (fromEnd < fadeOut)
            fade *= 0.5f - 0.5f * std::cos(PI * static_cast<float>(fromEnd) / static_cast<float>(fadeOut));
        samples[i] *= gain * fade;
    }
    return Engine::AudioClip::Create(name, SoundClips::SAMPLE_RATE, 1, std::move(samples));
}

/// A struck note: quick attack, exponential ring-out, cut to silence at `length`.
void AddBellNote(std::vector<float>& out, float start, float length, float frequency, float level,
                 float ringSeconds) {
    Voice voice({1.0f, 0.28f, 0.08f, 0.03f});
    const std::size_t first = FrameCount(start);
    const std::size_t count = FrameCount(length);
    const float attack = 0.006f;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float rise = std::min(1.0f, t / attack);
        const float tail = std::min(1.0f, (length - t) / 0.04f);  // ends on silence, not mid-ring
        const float envelope = rise * std::exp(-t / ringSeconds) * std::max(0.0f, tail);
        out[first + i] += level * envelope * voice.Next(frequency);
    }
}

/// A sung note that sags a little in pitch: the mournful "wah" of a lost round.
void AddSaggingNote(std::vector<float>& out, float start, float length, float frequency, float sag,
                    float vibratoDepth, float releaseSeconds) {
    Voice voice({1.0f, 0.45f, 0.2f, 0.08f});
    StateVariableFilter mellow;
    const std::size_t first = FrameCount(start);
    const std::size_t count = FrameCount(length);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float progress = t / length;
        const float rise = std::min(1.0f, t / 0.03f);
        const float release = std::min(1.0f, (length - t) / releaseSeconds);
        const float swell = 0.75f + 0.25f * std::sin(PI * std::min(1.0f, progress * 1.6f));
        const float vibrato = 1.0f + vibratoDepth * std::sin(2.0f * PI * 5.5f * t) * std::min(1.0f, t / 0.2f);
        const float pitch = frequency * (1.0f - sag * progress) * vibrato;
        mellow.Process(voice.Next(pitch), 1800.0f, 1.2f);
        out[first + i] += rise * std::max(0.0f, release) * swell * mellow.Low();
    }
}

}  // namespace

std::shared_ptr<Engine::AudioClip> SoundClips::MakePop() {
    // Synthesized on first use; the clip is immutable, so every later scene shares it.
    static const std::shared_ptr<Engine::AudioClip> clip = [] {
        const float length = 0.11f;
        std::vector<float> samples(FrameCount(length));
        Voice voice({1.0f, 0.18f});
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const float t = static_cast<float>(i) / RATE;
            // A bubble's pitch rises as it closes; the quick upward glide is what reads as "pop".
            const float frequency = 380.0f + 620.0f * (1.0f - std::exp(-t / 0.018f));
            const float envelope = std::min(1.0f, t / 0.004f) * std::exp(-t / 0.028f);
            samples[i] = envelope * voice.Next(frequency);
        }
        return Finish("pop", std::move(samples), 0.8f);
    }();
    return clip;
}

std::shared_ptr<Engine::AudioClip> SoundClips::MakeWhoosh() {
    // Synthesized on first use; the clip is immutable, so every later scene shares it.
    static const std::shared_ptr<Engine::AudioClip> clip = [] {
        const float length = 0.38f;
        std::vector<float> samples(FrameCount(length));
        Noise noise;
        StateVariableFilter sweep;
        StateVariableFilter soften;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const float progress = static_cast<float>(i) / static_cast<float>(samples.size());
            // The band climbs while the air rushes past, then falls back as it leaves.
            const float cutoff = 350.0f + 1700.0f * std::sin(PI * std::pow(progress, 0.7f));
            sweep.Process(noise.Next(), cutoff, 0.6f);
            soften.Process(sweep.Band(), 3500.0f, 1.0f);
            const float swell = std::pow(std::sin(PI * std::pow(progress, 0.6f)), 1.5f);
            samples[i] = swell * soften.Low();
        }
        return Finish("whoosh", std::move(samples), 0.6f);
    }();
    return clip;
}

std::shared_ptr<Engine::AudioClip> SoundClips::MakeShot() {
    // Synthesized on first use; the clip is immutable, so every later scene shares it.
    static const std::shared_ptr<Engine::AudioClip> clip = [] {
        const float length = 0.13f;
        std::vector<float> samples(FrameCount(length));
        Voice voice({1.0f, 0.0f, 0.12f});
        Noise noise;
        StateVariableFilter puff;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const float t = static_cast<float>(i) / RATE;
            const float frequency = 330.0f + 1100.0f * std::exp(-t / 0.03f);
            const float tone = std::min(1.0f, t / 0.0015f) * std::exp(-t / 0.04f) * voice.Next(frequency);
            puff.Process(noise.Next(), 2500.0f, 1.0f);
            const float air = 0.35f * std::exp(-t / 0.012f) * puff.Low();
            samples[i] = tone + air;
        }
        return Finish("shoot", std::move(samples), 0.7f);
    }();
    return clip;
}

std::shared_ptr<Engine::AudioClip> SoundClips::MakeWinJingle() {
    // Synthesized on first use; the clip is immutable, so every later scene shares it.
    static const std::shared_ptr<Engine::AudioClip> clip = [] {
        const float step = 0.11f;
        const float lastLength = 0.75f;
        std::vector<float> samples(FrameCount(3.0f * step + lastLength));
        // C5, E5, G5, then C6 over a soft E5 + G5 chord.
        AddBellNote(samples, 0.0f * step, 0.3f, 523.25f, 1.0f, 0.18f);
        AddBellNote(samples, 1.0f * step, 0.3f, 659.25f, 1.0f, 0.18f);
        AddBellNote(samples, 2.0f * step, 0.3f, 783.99f, 1.0f, 0.18f);
        AddBellNote(samples, 3.0f * step, lastLength, 1046.50f, 1.1f, 0.35f);
        AddBellNote(samples, 3.0f * step, lastLength, 659.25f, 0.4f, 0.35f);
        AddBellNote(samples, 3.0f * step, lastLength, 783.99f, 0.4f, 0.35f);
        return Finish("win", std::move(samples), 0.75f);
    }();
    return clip;
}

std::shared_ptr<Engine::AudioClip> SoundClips::MakeLosePhrase() {
    // Synthesized on first use; the clip is immutable, so every later scene shares it.
    static const std::shared_ptr<Engine::AudioClip> clip = [] {
        const float step = 0.3f;
        const float lastLength = 0.75f;
        std::vector<float> samples(FrameCount(3.0f * step + lastLength));
        // G4, F#4, F4, then a long E4 that wobbles away.
        AddSaggingNote(samples, 0.0f * step, 0.27f, 392.00f, 0.03f, 0.0f, 0.08f);
        AddSaggingNote(samples, 1.0f * step, 0.27f, 369.99f, 0.03f, 0.0f, 0.08f);
        AddSaggingNote(samples, 2.0f * step, 0.27f, 349.23f, 0.03f, 0.0f, 0.08f);
        AddSaggingNote(samples, 3.0f * step, lastLength, 329.63f, 0.05f, 0.025f, 0.45f);
        // Held tones carry more energy than the short effects; a lower peak keeps them level.
        return Finish("lose", std::move(samples), 0.55f);
    }();
    return clip;
}

std::shared_ptr<Engine::AudioClip> SoundClips::MakeNudge() {
    // Synthesized on first use; the clip is immutable, so every later scene shares it.
    static const std::shared_ptr<Engine::AudioClip> clip = [] {
        const float length = 0.12f;
        std::vector<float> samples(FrameCount(length));
        Voice voice({1.0f, 0.3f, 0.05f});
        StateVariableFilter soften;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const float t = static_cast<float>(i) / RATE;
            // Low and falling a little: a muffled knock, clearly apart from the bright pop.
            const float frequency = 240.0f - 70.0f * std::min(1.0f, t / 0.08f);
            const float envelope = std::min(1.0f, t / 0.006f) * std::exp(-t / 0.035f);
            soften.Process(voice.Next(frequency), 900.0f, 1.1f);
            samples[i] = envelope * soften.Low();
        }
        return Finish("nudge", std::move(samples), 0.6f);
    }();
    return clip;
}

void SoundClips::AssignTo(SoundManager& sound) {
    sound.popClip = MakePop();
    sound.jumpClip = MakeWhoosh();
    sound.shootClip = MakeShot();
    sound.winClip = MakeWinJingle();
    sound.loseClip = MakeLosePhrase();
}

}  // namespace Quorvel
