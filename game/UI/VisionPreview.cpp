/*
 * Keeps a mode from 0 to 3 and applies it to the main camera's color filter and the caption. A
 * click goes through Next and SetMode to Apply, which Start also calls so that both match the mode
 * from the outset.
 */
#include "UI/VisionPreview.h"

#include <algorithm>
#include <cctype>

#include "Core/SoundManager.h"
#include "Utils/ColorVision.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Text.h"

namespace Quorvel {

void VisionPreview::Start() {
    if (Engine::Button* b = button.Get()) {
        const Engine::Handle<VisionPreview> self(this);
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self] {
            if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClick();
            if (VisionPreview* preview = self.Get()) preview->Next();
        });
    }
    Apply();
}

// Mode 3 wraps round to normal sight: (3 + 1) % 4 is 0.
void VisionPreview::Next() { SetMode((mode + 1) % 4); }

void VisionPreview::SetMode(int value) {
    // The clamp keeps mode - 1 a usable index into ColorVision::ALL: 7 becomes 3, which reads
    // entry 2.
    mode = std::clamp(value, 0, 3);
    Apply();
}

std::string VisionPreview::ModeName() const {
    return mode == 0 ? "normal" : ColorVision::Name(ColorVision::ALL[mode - 1]);
}

void VisionPreview::Apply() {
    if (Engine::Camera* camera = Engine::Camera::Main()) {
        camera->filterColors = mode != 0;
        if (mode != 0) {
            const float* m = ColorVision::Matrix(ColorVision::ALL[mode - 1]);
            std::copy(m, m + 9, camera->colorMatrix.begin());
        }
    }
    if (Engine::Text* text = caption.Get()) {
        std::string name = ModeName();
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        text->text = "SEEN: " + name;
    }
}

}  // namespace Quorvel
