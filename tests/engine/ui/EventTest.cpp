/*
 * Exercises an event that holds two kinds of listener: persistent ones, bound to a method or
 * function as scene data, and ones added from code. Invoke runs the persistent ones first, and
 * RemoveAllListeners drops the code ones alone. The later tests follow the persistent kind through
 * destruction of its target and through cloning, where handles to objects inside the template are
 * pointed at their counterparts in the clone. Recorder logs calls as text, so one vector
 * comparison checks the calls, their arguments and their order.
 */
#include "engine/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Slider.h"
#include "engine/World.h"

using namespace Engine;

namespace {

class Recorder : public Behaviour {
public:
    std::vector<std::string> calls;
    void OnPlain() { calls.push_back("plain"); }
    // The cast drops the fraction, so 3.0f is logged as "value 3" rather than "value 3.000000".
    void OnValue(float v) { calls.push_back("value " + std::to_string(static_cast<int>(v))); }
    void OnLevel(int level) { calls.push_back("level " + std::to_string(level)); }
};

}  // namespace

TEST(Event, SceneBoundListenersRunFirstAndSurviveRemoveAllListeners) {
    World world;
    auto* rec = world.CreateNode("r")->AddComponent<Recorder>();
    Event<float> e;
    std::vector<std::string> order;
    // Registered before both persistent listeners yet expected last in order, so the kind of
    // listener outranks the order of registration.
    e.AddListener([&](float) { order.push_back("code"); });
    e.AddPersistentListener(Handle<Recorder>(rec), &Recorder::OnValue);
    e.AddPersistentListener([&](float) { order.push_back("scene function"); });
    e.Invoke(3.0f);
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"value 3"}));
    EXPECT_EQ(order, (std::vector<std::string>{"scene function", "code"}));

    e.RemoveAllListeners();
    order.clear();
    e.Invoke(4.0f);
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"value 3", "value 4"}));
    EXPECT_EQ(order, (std::vector<std::string>{"scene function"}));
    EXPECT_EQ(e.GetPersistentListenerCount(), 2u);
    EXPECT_EQ(e.GetListenerCount(), 0u);
}

TEST(Event, ListenersChangedDuringInvokeTakeEffectNextTime) {
    Event<> e;
    std::vector<std::string> calls;
    // Captured by reference because the id is not known until the second listener is added below;
    // by the time Invoke runs, the lambda reads the real id.
    ListenerId second = 0;
    e.AddListener([&] {
        calls.push_back("first");
        e.RemoveListener(second);
        e.AddListener([&] { calls.push_back("added"); });
    });
    second = e.AddListener([&] { calls.push_back("second"); });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    // The first listener runs again here: it removes an id that is already gone and adds another
    // "added", which this Invoke does not call either. That leaves one "added" in the log, from
    // the first round.
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Event, MethodsWithoutArgumentsOrWithAConstantDropTheEventArguments) {
    World world;
    auto* rec = world.CreateNode("r")->AddComponent<Recorder>();
    Event<float> changed;
    changed.AddPersistentListener(rec, &Recorder::OnPlain);
    // The constant 2 is stored with the binding and passed in place of the event's 9.0f, hence
    // "level 2".
    changed.AddPersistentListener(rec, &Recorder::OnLevel, 2);
    changed.Invoke(9.0f);
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"plain", "level 2"}));

    Node* popup = world.CreateNode("popup");
    Event<> close;
    close.AddPersistentListener(Handle<Node>(popup), &Node::SetActive, false);
    close.Invoke();
    EXPECT_FALSE(popup->IsActiveSelf());
}

TEST(Event, ASceneBoundListenerOfADestroyedTargetIsSkipped) {
    World world;
    auto* rec = world.CreateNode("r")->AddComponent<Recorder>();
    Event<> e;
    e.AddPersistentListener(rec, &Recorder::OnPlain);
    int after = 0;
    e.AddListener([&] { ++after; });
    // rec must not be read once its node is destroyed, so the check relies on the counter, which
    // also shows that Invoke carries on past the skipped listener.
    world.Destroy(rec->GetNode());
    world.FlushDestroyed();
    e.Invoke();
    EXPECT_EQ(after, 1);
}

TEST(Event, AClonedPanelsSceneBoundListenerTargetsTheClonesComponent) {
    World world;
    Node* outside = world.CreateNode("outside");
    auto* outsideRec = outside->AddComponent<Recorder>();

    auto panel = World::CreateTemplate("Panel");
    auto* templateRec = panel->AddComponent<Recorder>();
    auto* templateButton = World::CreateTemplateChild(*panel, "Button")->AddComponent<Button>();
    // Both targets are handles, but templateRec sits on the panel being cloned and outsideRec does
    // not, so the clone's button must call its own Recorder for the first and the same outside one
    // for the second.
    templateButton->onClick.AddPersistentListener(Handle<Recorder>(templateRec), &Recorder::OnLevel, 7);
    templateButton->onClick.AddPersistentListener(Handle<Recorder>(outsideRec), &Recorder::OnPlain);
    int codeCalls = 0;
    templateButton->onClick.AddListener([&] { ++codeCalls; });

    Node* clone = world.Instantiate(*panel);
    auto* cloneButton = clone->Find("Button")->GetComponent<Button>();
    auto* cloneRec = clone->GetComponent<Recorder>();
    ASSERT_NE(cloneButton, templateButton);
    cloneButton->Click();

    EXPECT_EQ(cloneRec->calls, (std::vector<std::string>{"level 7"}));
    EXPECT_TRUE(templateRec->calls.empty());
    EXPECT_EQ(outsideRec->calls, (std::vector<std::string>{"plain"}));  // outside the tree: kept
    EXPECT_EQ(codeCalls, 0);                                            // code wiring is not cloned
    EXPECT_EQ(cloneButton->onClick.GetListenerCount(), 0u);
}

TEST(Event, ACapturedHandleInASceneBoundFunctionIsRemappedOnClone) {
    World world;
    auto panel = World::CreateTemplate("Panel");
    auto* templateRec = panel->AddComponent<Recorder>();
    auto* slider = World::CreateTemplateChild(*panel, "Slider")->AddComponent<Slider>();
    Handle<Recorder> target(templateRec);
    // The handle is captured by value, so the function copied into the clone carries its own
    // handle, which can be redirected without touching the template's.
    slider->onValueChanged.AddPersistentListener([target](float) { target->OnPlain(); });

    Node* clone = world.Instantiate(*panel);
    clone->Find("Slider")->GetComponent<Slider>()->SetValue(1.0f);
    EXPECT_EQ(clone->GetComponent<Recorder>()->calls, (std::vector<std::string>{"plain"}));
    EXPECT_TRUE(templateRec->calls.empty());
}
