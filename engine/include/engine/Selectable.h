#pragma once
// The base of the controls a user acts on (Button, Toggle, Slider, InputField): the interactable
// flag and the tint of the target graphic that shows it.

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Object.h"

namespace Engine {

class Image;

class Selectable : public Behaviour {
public:
    bool interactable = true;
    Color normalColor = Color::White();  ///< tint while interactable
    Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
    Handle<Image> targetGraphic;  ///< the image tinted; when not set, the Image on this node

    /// Interactable, enabled and on an active scene node: only then do user actions reach it.
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    /// The image this control tints, or nullptr.
    Image* GetTargetGraphic() const;
    /// normalColor while interactable, disabledColor otherwise.
    Color GetTintColor() const { return IsInteractable() ? normalColor : disabledColor; }
    /// A completed tap (pressed and released over it). Returns whether it acted; ignored unless
    /// interactable. Called by UiModule in frame step 2.
    virtual bool Click() { return false; }
};

}  // namespace Engine
