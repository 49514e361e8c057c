/*
 * Plays generated tones through the SDL backend and then asks SDL_mixer directly which channels
 * are busy, how loud they are and which chunk they hold. Each test opens a fresh backend, so
 * channels start out idle.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SdlAudioBackend.h"
#include "engine/AudioClip.h"

using namespace Engine;

namespace {

// SDL's dummy driver mixes into nothing at real-time pace, so channels play as on a sound card.
class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before Open, because SDL picks its driver when audio is initialised.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string why;
        backend = SdlAudioBackend::Open(why);
        ASSERT_NE(backend, nullptr) << why;
        // Reads what the device really runs at; the result is 0 when no device is open.
        ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    }
    void TearDown() override {
        backend.reset();
        unsetenv("SDL_AUDIODRIVER");
    }
    static std::shared_ptr<const AudioClip> Tone(const std::string& name, int rate, int clipChannels,
                                                 float seconds) {
        // Samples are interleaved, so the count is frames times channels: 22050 Hz for 2 seconds
        // in mono gives 44100.
        std::vector<float> samples(static_cast<std::size_t>(rate * seconds) * clipChannels);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
        return AudioClip::Create(name, rate, clipChannels, std::move(samples));
    }
    static std::vector<int> PlayingChannels() {
        std::vector<int> playing;
        for (int c = 0; c < SdlAudioBackend::CHANNELS; ++c)
            if (Mix_Playing(c)) playing.push_back(c);
        return playing;
    }

    std::unique_ptr<SdlAudioBackend> backend;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
};

}  // namespace

TEST_F(SdlAudioBackendTest, ThirtyTwoOneShotsOverlap) {
    // Two seconds is long enough for the first sound to be still playing when the last is asked
    // for.
    auto clip = Tone("pop", 22050, 1, 2.0f);
    for (int i = 0; i < 40; ++i) backend->Play(clip, 1.0f);
    // An argument of -1 only reads the channel count. Of the 40 plays, no more than 32 can sound
    // together.
    EXPECT_EQ(Mix_AllocateChannels(-1), SdlAudioBackend::CHANNELS);
    EXPECT_EQ(PlayingChannels().size(), 32u);
}

TEST_F(SdlAudioBackendTest, EachPlayHasItsOwnVolume) {
    auto clip = Tone("shot", 44100, 2, 2.0f);
    backend->Play(clip, 0.5f);
    backend->Play(clip, 0.25f);
    auto playing = PlayingChannels();
    ASSERT_EQ(playing.size(), 2u);
    // A volume of -1 reads without changing. MIX_MAX_VOLUME is 128, so the two channels stand at
    // 64 and 32.
    EXPECT_EQ(Mix_Volume(playing[0], -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(playing[1], -1), MIX_MAX_VOLUME / 4);
}

TEST_F(SdlAudioBackendTest, ClipsAreConvertedToTheDeviceFormatOnce) {
    // One second of mono at 11025 Hz becomes one second at the device's rate, size and channels.
    auto clip = Tone("tray", 11025, 1, 1.0f);
    backend->Play(clip, 1.0f);
    backend->Play(clip, 1.0f);
    auto playing = PlayingChannels();
    ASSERT_EQ(playing.size(), 2u);
    Mix_Chunk* first = Mix_GetChunk(playing[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, Mix_GetChunk(playing[1]));  // the cached copy
    const double bytesPerSecond = static_cast<double>(frequency) * channels * SDL_AUDIO_BITSIZE(format) / 8;
    // alen counts bytes, so dividing by bytes per second gives the converted length in seconds,
    // allowed to be off by 1%.
    EXPECT_NEAR(first->alen / bytesPerSecond, 1.0, 0.01);
}

TEST_F(SdlAudioBackendTest, SilentAndMissingSoundsPlayNothing) {
    backend->Play(nullptr, 1.0f);
    backend->Play(Tone("quiet", 22050, 1, 1.0f), 0.0f);
    EXPECT_TRUE(PlayingChannels().empty());
}
