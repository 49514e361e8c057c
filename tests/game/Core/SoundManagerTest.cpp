// The sound manager: one instance that survives scene changes, one-shot effects at fixed volumes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/SoundManager.h"
#include "engine/AudioBackend.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Prefs.h"
#include "engine/World.h"

namespace QuorvelTest {
namespace {

using Quorvel::SoundManager;

// Eight zero samples are enough, because the tests identify a clip by its name in the recorded
// plays and never look at its sound.
std::shared_ptr<Engine::AudioClip> Clip(const std::string& name) {
    return Engine::AudioClip::Create(name, 8000, 1, std::vector<float>(8, 0.0f));
}

// Builds a world with one manager wired to a source and five named clips. The backend records each
// play instead of sounding it, so the tests read results through the audio pointer.
class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() {
        // An empty store comes first because a manager reads its saved sound setting when it is
        // added. Without it, the sound-off value written by one test could silence the next.
        Engine::Prefs::Install(Engine::PrefsStore());
        auto backend = std::make_unique<Engine::SilentAudioBackend>();
        // Taken before the move below, which leaves backend empty. Ownership passes to the engine,
        // and this pointer only observes.
        audio = backend.get();
        Engine::AudioBackend::Install(std::move(backend));
        Engine::Node* node = world.CreateNode("Sound");
        sound = node->AddComponent<SoundManager>();
        sound->sfxSource = node->AddComponent<Engine::AudioSource>();
        sound->jumpClip = Clip("jump");
        sound->loseClip = Clip("lose");
        sound->popClip = Clip("pop");
        sound->shootClip = Clip("shoot");
        sound->winClip = Clip("win");
    }

    Engine::World world;
    Engine::SilentAudioBackend* audio = nullptr;
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, NamedEffectsPlayTheirClipAtTheirVolume) {
    struct Case {
        const char* what;
        // Holds a member function pointer, so the manager is passed as the call's argument.
        std::function<void(SoundManager&)> play;
        const char* clip;
        float volume;
    };
    const std::vector<Case> cases = {
        {"click", &SoundManager::PlayClick, "pop", 1.0f},
        {"popup open", &SoundManager::PlayPopupOpen, "pop", 1.0f},
        {"pig select", &SoundManager::PlayPigSelect, "pop", 1.0f},
        {"jump", &SoundManager::PlayJump, "jump", 1.0f},
        {"power-up", &SoundManager::PlayPowerup, "jump", 1.0f},
        {"shoot", &SoundManager::PlayShoot, "shoot", 0.6f},
        {"win", &SoundManager::PlayWin, "win", 1.0f},
        {"lose", &SoundManager::PlayLose, "lose", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Plays accumulate in the backend, so each row starts from none and can then expect
        // exactly one.
        audio->ClearPlays();
        c.play(*sound);
        ASSERT_EQ(audio->GetPlays().size(), 1u);
        EXPECT_EQ(audio->GetPlays()[0].clipName, c.clip);
        EXPECT_FLOAT_EQ(audio->GetPlays()[0].volume, c.volume);
    }
}

TEST_F(SoundManagerTest, ShotsOverlapInsteadOfCuttingEachOtherOff) {
    // No frame is stepped between the calls, so all ten shots fall at the same moment and each
    // must still be recorded.
    for (int i = 0; i < 10; ++i) sound->PlayShoot();
    EXPECT_EQ(audio->CountPlays("shoot"), 10);
}

TEST_F(SoundManagerTest, AMissingSourceOrClipSilencesOnlyWhatNeedsIt) {
    sound->winClip = nullptr;
    sound->PlayWin();
    sound->PlayLose();
    EXPECT_EQ(audio->CountPlays("lose"), 1);
    // A total of one shows that the win call added nothing, since the lose call accounts for that
    // play.
    EXPECT_EQ(audio->GetPlays().size(), 1u);

    sound->sfxSource = nullptr;
    sound->PlayLose();
    // Still the one play from before: without a source even a clip that is present stays silent.
    EXPECT_EQ(audio->GetPlays().size(), 1u);
}

TEST_F(SoundManagerTest, SoundOffSilencesEveryEffectAndIsRememberedByTheNextManager) {
    sound->SetSoundOn(false);
    sound->PlayClick();
    sound->PlayShoot();
    sound->PlaySFX(sound->winClip, 1.0f);
    EXPECT_TRUE(audio->GetPlays().empty());
    // The fallback of 1 differs from the expected 0, so this passes only if the setting was really
    // stored.
    EXPECT_EQ(Engine::Prefs::GetInt(SoundManager::SOUND_ON_KEY, 1), 0);

    // The first manager must be gone before the next is added, or the newcomer would count as a
    // second one and remove its own node.
    world.Destroy(sound->GetNode());
    world.FlushDestroyed();
    auto* later = world.CreateNode("Sound")->AddComponent<SoundManager>();
    // Checked without stepping a frame, so the stored setting must already be loaded by the time
    // AddComponent returns.
    EXPECT_FALSE(later->soundOn);

    later->sfxSource = later->GetNode()->AddComponent<Engine::AudioSource>();
    later->popClip = Clip("pop");
    later->SetSoundOn(true);
    later->PlayClick();
    EXPECT_EQ(audio->CountPlays("pop"), 1);
}

TEST_F(SoundManagerTest, ASecondManagerRemovesItsOwnNodeAndTheFirstSurvivesSceneChanges) {
    // A handle compares equal to null once its node is destroyed, which a raw pointer could not
    // show.
    Engine::Handle<Engine::Node> second = world.CreateNode("Sound2");
    second->AddComponent<SoundManager>();
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(SoundManager::Instance.Get(), sound);

    world.RegisterScene("Next", [](Engine::World& w) { w.CreateNode("Other"); });
    world.LoadScene("Next");
    EXPECT_EQ(SoundManager::Instance.Get(), sound);
    EXPECT_NE(world.FindNode("Sound"), nullptr);
}

}  // namespace
}  // namespace QuorvelTest
