/*
 * Checks how sounds started on an AudioSource reach the installed backend, read back from the
 * plays that a SilentAudioBackend records. The fixture installs a fresh backend and builds a
 * source in its own world for each test, so recorded counts start from zero. The plain tests cover
 * clip creation and the backend used when none is installed.
 */
#include <gtest/gtest.h>

#include "engine/AudioBackend.h"
#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "engine/World.h"

using namespace Engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<SilentAudioBackend>();
        silent = backend.get();
        // The move empties the unique_ptr, so the raw pointer must be taken before this call.
        AudioBackend::Install(std::move(backend));
        source = world.CreateNode("sfx")->AddComponent<AudioSource>();
    }
    // The backend is process-wide, so null puts the default back before other tests run.
    void TearDown() override { AudioBackend::Install(nullptr); }

    World world;
    SilentAudioBackend* silent = nullptr;
    AudioSource* source = nullptr;
    // Mono, 2205 samples at 22050 per second: 0.1 seconds of sound.
    std::shared_ptr<AudioClip> shot = AudioClip::Create("shoot", 22050, 1, std::vector<float>(2205, 0.25f));
};

}  // namespace

TEST_F(AudioSourceTest, OneShotsOverlapAtSourceVolumeTimesScale) {
    source->volume = 0.5f;
    // This step makes the frame number 1, which both plays are expected to carry.
    world.Step(0.1f);
    source->PlayOneShot(shot, 0.6f);
    // Without a scale the source volume stands: 0.5, against 0.5 * 0.6 = 0.3 for the play before.
    source->PlayOneShot(shot);
    ASSERT_EQ(silent->GetPlays().size(), 2u);
    const auto& first = silent->GetPlays()[0];
    const auto& second = silent->GetPlays()[1];
    EXPECT_EQ(first.clipName, "shoot");
    EXPECT_FLOAT_EQ(first.volume, 0.3f);
    EXPECT_FLOAT_EQ(second.volume, 0.5f);
    // Same frame and moment: the second did not wait for or cut off the first.
    EXPECT_EQ(first.frame, 1u);
    EXPECT_EQ(second.frame, first.frame);
    EXPECT_DOUBLE_EQ(second.gameTime, first.gameTime);
    EXPECT_EQ(silent->CountPlays("shoot"), 2);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndMissingClipPlaysNothing) {
    struct Case {
        float volume, scale, heard;
    };
    // The product is clamped, not the source volume: 2.0 * 0.25 is heard as 0.5, where clamping
    // 2.0 to 1 first would give 0.25.
    for (Case c : {Case{1.0f, 3.0f, 1.0f}, Case{0.8f, -1.0f, 0.0f}, Case{2.0f, 0.25f, 0.5f}}) {
        source->volume = c.volume;
        source->PlayOneShot(shot, c.scale);
        EXPECT_FLOAT_EQ(silent->GetPlays().back().volume, c.heard) << c.volume << " x " << c.scale;
    }
    source->PlayOneShot(nullptr);
    // Still the three plays from the loop: a null clip leaves no record.
    EXPECT_EQ(silent->GetPlays().size(), 3u);
}

TEST(AudioClip, CreateChecksLayout) {
    LogCapture log;
    // Three samples cannot be shared evenly between two channels.
    EXPECT_EQ(AudioClip::Create("odd", 44100, 2, std::vector<float>(3)), nullptr);
    EXPECT_EQ(AudioClip::Create("rate", 0, 1, {}), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
    auto stereo = AudioClip::Create("stereo", 100, 2, std::vector<float>(100));
    ASSERT_NE(stereo, nullptr);
    // 100 samples over 2 channels are 50 frames, and at 100 frames per second they last 0.5
    // seconds.
    EXPECT_EQ(stereo->GetFrameCount(), 50u);
    EXPECT_FLOAT_EQ(stereo->GetLength(), 0.5f);
}

TEST(AudioBackend, SilentBackendIsInstalledByDefault) {
    AudioBackend::Install(nullptr);
    EXPECT_NE(dynamic_cast<SilentAudioBackend*>(&AudioBackend::Current()), nullptr);
}

// A long headless run plays sounds for hours: the recorder keeps the latest plays, not all of them.
TEST_F(AudioSourceTest, TheRecorderKeepsTheLatestPlaysOnly) {
    const std::size_t kept = SilentAudioBackend::KEPT_PLAYS;
    auto last = AudioClip::Create("last", 22050, 1, std::vector<float>(10, 0.1f));
    // Five times the kept number goes past the upper bound of twice that number, so old plays have
    // to be dropped along the way.
    for (std::size_t i = 0; i < 5 * kept; ++i) source->PlayOneShot(shot);
    source->PlayOneShot(last);
    EXPECT_GE(silent->GetPlays().size(), kept);
    EXPECT_LE(silent->GetPlays().size(), 2 * kept);
    EXPECT_EQ(silent->GetPlays().back().clipName, "last");
    EXPECT_EQ(silent->CountPlays("last"), 1);
}
