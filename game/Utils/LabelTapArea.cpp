/*
 * Sizes two spheres to cover the ends of a label's pill. Fit records the text length it measured,
 * and LateUpdate fits again only when the length differs, since the estimated width depends on the
 * text's size and not on which characters it holds.
 */
#include "Utils/LabelTapArea.h"

#include <algorithm>

#include "engine/SphereCollider.h"
#include "engine/TextLabel.h"

namespace Quorvel {

void LabelTapArea::Start() { Fit(); }

void LabelTapArea::LateUpdate() {
    if (label && label->text.size() != fittedLength) Fit();
}

void LabelTapArea::PillSize(const Engine::TextLabel& label, float& width, float& height) {
    // The text block plus the padding all round, never narrower than it is tall (round ends).
    const float pad = label.backgroundColor.a > 0.0f ? label.backgroundPadding * label.fontSize : 0.0f;
    height = label.fontSize + 2.0f * pad;
    width = std::max(CHARACTER_WIDTH * label.fontSize * static_cast<float>(label.text.size()) + 2.0f * pad,
                     height);
}

void LabelTapArea::Fit() {
    if (!label) return;
    fittedLength = label->text.size();
    float width = 0.0f, height = 0.0f;
    PillSize(*label, width, height);
    const float radius = height * 0.5f;
    // With no padding, font size 10 and 3 characters: width 21, radius 5, centres at -5.5 and 5.5,
    // so the spheres reach the ends at -10.5 and 10.5.
    const float offset = width * 0.5f - radius;
    for (const auto& [sphere, side] : {std::pair{left, -1.0f}, std::pair{right, 1.0f}}) {
        if (!sphere) continue;
        sphere->SetRadius(radius);
        sphere->SetCenter({side * offset, 0.0f, 0.0f});
    }
}

}  // namespace Quorvel
