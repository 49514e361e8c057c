#pragma once
// A small authoring helper beside the editor hub: it writes a fresh level record to the log.

#include "engine/Behaviour.h"

namespace Quorvel {

class LevelEditor : public Engine::Behaviour {
public:
    /// Kept for scenes that bind it; adds nothing (the painter's deck is LevelEditorManager's).
    void AddPigToDeck(int colIndex, int colorCode);
    /// Logs a new LevelData with its defaults as compact JSON of all its fields, in declared order.
    void ExportToJSON();
};

}  // namespace Quorvel
