#include "UI/EditorMessagePopup.h"

#include <algorithm>

#include "Data/JsonFields.h"
#include "engine/Text.h"

namespace Quorvel {

void EditorMessagePopup::Start() {
    if (Engine::Node* node = popup.Get(); node && shownCount == 0) node->SetActive(false);
}

void EditorMessagePopup::Show(const std::string& text, float seconds) {
    if (Engine::Text* label = messageText.Get()) label->text = JsonFields::ValidUtf8(text);
    if (Engine::Node* node = popup.Get()) node->SetActive(true);
    StartRoutine(HideLater(std::max(seconds > 0.0f ? seconds : popupDuration, MIN_SECONDS), ++shownCount));
}

void EditorMessagePopup::Hide() {
    ++shownCount;
    if (Engine::Node* node = popup.Get()) node->SetActive(false);
}

bool EditorMessagePopup::IsShowing() const {
    const Engine::Node* node = popup.Get();
    return node && node->IsActiveSelf();
}

Engine::Routine EditorMessagePopup::HideLater(float seconds, std::uint64_t shown) {
    co_await Engine::WaitSeconds{seconds};
    // A later message owns the popup now; its own routine hides it.
    if (shown != shownCount) co_return;
    if (Engine::Node* node = popup.Get()) node->SetActive(false);
}

}  // namespace Quorvel
