// The main menu's How to play card: opens by itself once in a run a person plays, on ? at any time;
// GOT IT!, the backdrop and the back key close it.

#include <gtest/gtest.h>

#include "Scenes/GameScene.h"
#include "Scenes/GameUi.h"
#include "UI/HowToPlay.h"
#include "engine/AudioBackend.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace {

using Quorvel::HowToPlay;

constexpr float DT = 1.0f / 60.0f;

class HowToPlayTest : public ::testing::Test {
protected:
    // Called first in each test rather than from the constructor, because the flags have to be set
    // before the scene is built.
    void Build(bool opensByItself, bool seen) {
        Engine::Log::SetConsoleEnabled(false);
        previousDataFolder = Engine::Resources::GetDataFolder();
        Engine::Resources::SetDataFolder(QUORVEL_ASSETS_DIR);
        // Installs an empty store without a file path, so the seen mark starts out absent and is
        // there only if the next line puts it.
        Engine::Prefs::Install(Engine::PrefsStore());
        if (seen) Engine::Prefs::SetInt(HowToPlay::SEEN_KEY, 1);
        Engine::AudioBackend::Install(std::make_unique<Engine::SilentAudioBackend>());
        HowToPlay::SetOpensOnFirstStart(opensByItself);
        world.SetScreenSize(540, 960);
        Quorvel::BuildGameUi(world, Quorvel::BuildGameScene(world));
        world.Step(DT);
        world.Step(DT);
        card = world.FindObjectOfType<HowToPlay>();
        ASSERT_NE(card, nullptr);
    }
    // The data folder, the console switch and the opening flag are static and outlive the fixture,
    // so they are put back for tests that run later in the same process.
    ~HowToPlayTest() override {
        HowToPlay::SetOpensOnFirstStart(false);
        Engine::Resources::SetDataFolder(previousDataFolder);
        Engine::Log::SetConsoleEnabled(true);
    }
    void Click(const char* name) {
        Engine::Node* node = world.FindNode(name);
        ASSERT_NE(node, nullptr) << name;
        world.GetModule<Engine::UiModule>().QueueClick(node->GetComponent<Engine::Button>());
        world.Step(DT);
    }

    Engine::World world;
    HowToPlay* card = nullptr;
    std::string previousDataFolder;
};

TEST_F(HowToPlayTest, OpensByItselfTheFirstTimeAndIsSeenFromThen) {
    Build(true, false);
    EXPECT_TRUE(card->IsOpen());
    // Stored on opening already, before the close button is clicked, so closing the card is not
    // what marks it as seen.
    EXPECT_EQ(Engine::Prefs::GetInt(HowToPlay::SEEN_KEY), 1);
    Click("HowToPlayCloseButton");
    EXPECT_FALSE(card->IsOpen());
}

class HowToPlayClosedTest : public HowToPlayTest, public ::testing::WithParamInterface<bool> {};

// true: a person's run after the card was seen once; false: a scripted run that never saw it.
TEST_P(HowToPlayClosedTest, StaysClosedAndOpensOnTheQuestionMark) {
    const bool opensByItself = GetParam();
    // Either reason alone keeps the card closed: with true it may open but the key is set, with
    // false the key is missing but opening by itself is off.
    Build(opensByItself, opensByItself);
    EXPECT_FALSE(card->IsOpen());
    Click("HowToPlayButton");
    EXPECT_TRUE(card->IsOpen());
    Click("HowToPlayBackdrop");
    EXPECT_FALSE(card->IsOpen());
    Click("HowToPlayButton");
    world.QueueBackPress();
    world.Step(DT);
    EXPECT_FALSE(card->IsOpen());
    // In the false run Build() never set the key, so the 1 comes from opening the card.
    EXPECT_EQ(Engine::Prefs::GetInt(HowToPlay::SEEN_KEY), 1) << "once opened, seen";
}

INSTANTIATE_TEST_SUITE_P(Runs, HowToPlayClosedTest, ::testing::Bool());

}  // namespace
