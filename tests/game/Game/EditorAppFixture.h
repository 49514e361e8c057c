#pragma once
// The whole editor scene as the app opens it, on a temporary user folder and the shipped data,
// stepped at a fixed 1/60 s; helpers that act as the author does (sliders, buttons, keys, typing).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../engine/TempFolder.h"
#include "Game/EditorSession.h"
#include "Game/LevelEditorManager.h"
#include "Game/PlayerSetupManager.h"
#include "Scenes/EditorScene.h"
#include "UI/EditorMessagePopup.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace QuorvelTest {

/// One editor in its own world; "Game" is an empty scene (the play-test's way out).
struct EditorApp {
    explicit EditorApp(bool restoreDraft = false) {
        world = std::make_unique<Engine::World>();
        world->SetScreenSize(540, 960);
        world->RegisterScene("Editor", [restoreDraft](Engine::World& w) {
            Quorvel::BuildEditorScene(w);
            if (!restoreDraft)
                if (auto* s = w.FindObjectOfType<Quorvel::EditorSession>()) s->restoreDraft = false;
        });
        world->RegisterScene("Game", [](Engine::World&) {});
        world->LoadScene("Editor");
        Frames(3);
        session = world->FindObjectOfType<Quorvel::EditorSession>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(1.0f / 60.0f);
    }
    Engine::UiModule& Ui() { return world->GetModule<Engine::UiModule>(); }
    template <class T>
    T* Control(const std::string& name) {
        Engine::Node* node = world->FindNode(name, true);
        return node ? node->GetComponent<T>() : nullptr;
    }
    /// The author moves a slider (one queued action, as the backend reports a change).
    void Slider(const std::string& name, float value) {
        Engine::Slider* slider = Control<Engine::Slider>(name);
        ASSERT_NE(slider, nullptr) << name;
        Ui().QueueSliderValue(slider, value);
        Frames(3);
    }
    void Click(const std::string& name) {
        Engine::Button* button = Control<Engine::Button>(name);
        ASSERT_NE(button, nullptr) << name;
        Ui().QueueClick(button);
        Frames(3);
    }
    /// The field's text becomes `text`, as one edit typed into it.
    void Type(const std::string& name, const std::string& text) {
        Engine::InputField* field = Control<Engine::InputField>(name);
        ASSERT_NE(field, nullptr) << name;
        Ui().QueueText(field, text);
        Frames(3);
    }
    void Key(const std::string& name) {
        Engine::KeyPress press;
        ASSERT_TRUE(Engine::KeyPress::Parse(name, press));
        Ui().QueueKeyPress(press);
        Frames(3);
    }
    /// A picture in three colors on the stage, and the pigs set up.
    void PaintAndSetUp() {
        Click("ColorizeTabButton");
        Ui().QueueToggle(Control<Engine::Toggle>("ColorizeToggle"), true);
        Frames(2);
        Slider("ColorsSlider", 3.0f);
        Click("SetupPlayersButton");
        Click("BackButton");
    }
    std::string Message() {
        auto* popup = world->FindObjectOfType<Quorvel::EditorMessagePopup>();
        return popup && popup->IsShowing() ? popup->messageText->text : std::string();
    }
    std::unique_ptr<Engine::World> world;
    Quorvel::EditorSession* session = nullptr;
};

/// Shipped data, a fresh user folder and preferences, the console quiet.
class EditorAppTest : public ::testing::Test {
protected:
    EditorAppTest() {
        consoleWasOn = Engine::Log::IsConsoleEnabled();
        Engine::Log::SetConsoleEnabled(false);
        previousData = Engine::Resources::GetDataFolder();
        previousUser = Engine::Resources::GetUserFolder();
        Engine::Resources::SetDataFolder(QUORVEL_ASSETS_DIR);
        Engine::Resources::SetUserFolder(user.Root().string());
        Engine::Prefs::Install(Engine::PrefsStore());
    }
    ~EditorAppTest() override {
        Engine::Resources::SetDataFolder(previousData);
        Engine::Resources::SetUserFolder(previousUser);
        Engine::Log::SetConsoleEnabled(consoleWasOn);
    }
    EngineTest::TempFolder user;
    std::string previousData, previousUser;
    bool consoleWasOn = false;
};

}  // namespace QuorvelTest
