#pragma once
// A push button: raises onClick when tapped while interactable.

#include "engine/Event.h"
#include "engine/Selectable.h"

namespace Engine {

class Button : public Selectable {
public:
    Event<> onClick;

    /// Raises onClick unless the button is not interactable (then nothing happens; returns false).
    bool Click() override;
};

}  // namespace Engine
