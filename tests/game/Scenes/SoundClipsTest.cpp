// The synthesized effects: the format the mixer expects, no clicks at the edges, audible and distinct.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/SoundManager.h"
#include "Scenes/SoundClips.h"
#include "engine/AudioClip.h"
#include "engine/World.h"

namespace QuorvelTest {
namespace {

using Quorvel::SoundClips;

// Runs the five clip makers through one table of names and length limits and measures the raw
// samples they return. Two tests walk that table: one compares name, format, length and peak with
// the row, the other looks for jumps in the waveform. The third lets AssignTo fill a sound manager
// and checks which clip landed in which field.
struct ClipCase {
    const char* name;
    std::function<std::shared_ptr<Engine::AudioClip>()> make;
    float minSeconds;
    float maxSeconds;
};

const std::vector<ClipCase>& Cases() {
    static const std::vector<ClipCase> cases = {
        {"pop", &SoundClips::MakePop, 0.05f, 0.2f},        {"whoosh", &SoundClips::MakeWhoosh, 0.2f, 0.6f},
        {"shoot", &SoundClips::MakeShot, 0.05f, 0.25f},    {"win", &SoundClips::MakeWinJingle, 0.6f, 2.0f},
        {"lose", &SoundClips::MakeLosePhrase, 0.8f, 2.5f},
    };
    return cases;
}

TEST(SoundClips, EveryClipIsMonoAt44100WithinItsLengthAndAudible) {
    for (const ClipCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto clip = c.make();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->GetName(), c.name);
        EXPECT_EQ(clip->GetSampleRate(), 44100);
        EXPECT_EQ(clip->GetChannels(), 1);
        EXPECT_GE(clip->GetLength(), c.minSeconds);
        EXPECT_LE(clip->GetLength(), c.maxSeconds);
        float peak = 0.0f;
        for (float s : clip->GetSamples()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.4f);
        EXPECT_LE(peak, 0.9f);
    }
}

TEST(SoundClips, ClipsStartAndEndOnSilenceWithoutSteps) {
    for (const ClipCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto clip = c.make();
        ASSERT_NE(clip, nullptr);
        const std::vector<float>& s = clip->GetSamples();
        // Guards front() and back() below, which are undefined on an empty vector.
        ASSERT_GT(s.size(), 100u);
        EXPECT_LT(std::fabs(s.front()), 1e-4f);
        EXPECT_LT(std::fabs(s.back()), 1e-4f);
        // A click is a jump between neighbouring samples far above what the tones themselves make.
        float largestStep = 0.0f;
        for (std::size_t i = 1; i < s.size(); ++i)
            largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
        // A 440 Hz sine at amplitude 0.9 moves by at most about 0.9 * 2 * pi * 440 / 44100 = 0.056
        // per sample, so 0.3 leaves ample room for tones yet catches a break in the wave.
        EXPECT_LT(largestStep, 0.3f);
    }
}

TEST(SoundClips, TheFiveClipsDifferAndGoToTheirEffects) {
    Engine::World world;
    auto* sound = world.CreateNode("Sound")->AddComponent<Quorvel::SoundManager>();
    SoundClips::AssignTo(*sound);
    const std::vector<std::pair<std::shared_ptr<Engine::AudioClip>, std::string>> assigned = {
        {sound->popClip, "pop"}, {sound->jumpClip, "whoosh"}, {sound->shootClip, "shoot"},
        {sound->winClip, "win"}, {sound->loseClip, "lose"},
    };
    // A set drops duplicates, so five entries at the end mean that no two clips have the same
    // number of frames.
    std::set<std::size_t> lengths;
    for (const auto& [clip, name] : assigned) {
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->GetName(), name);
        lengths.insert(clip->GetFrameCount());
    }
    EXPECT_EQ(lengths.size(), 5u);
}

}  // namespace
}  // namespace QuorvelTest
