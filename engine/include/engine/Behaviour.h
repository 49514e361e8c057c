#pragma once
// Behaviour: a component with an enabled flag, frame callbacks and frame routines.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace Engine {

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other);
    ~Behaviour() override;

    bool IsEnabled() const { return enabled; }
    /// Disabling stops Start/Update/LateUpdate, not the behaviour's routines.
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    bool IsEnabledFlag() const override { return enabled; }

    /// Once, before the first Update, in the first frame the behaviour is enabled on an active node.
    virtual void Start() {}
    /// Every frame while enabled on an active node.
    virtual void Update() {}
    /// Every frame after routines resumed.
    virtual void LateUpdate() {}

    /// Starts a routine owned by this behaviour; its first step runs before this call returns.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    bool HasStarted() const { return started; }

private:
    friend class World;
    bool enabled = true;
    bool started = false;
    std::uint64_t creationOrder = 0;
    // Slots in the world's lists of behaviours to start, to update and to late-update.
    static constexpr std::size_t NO_SLOT = static_cast<std::size_t>(-1);
    std::size_t startSlot = NO_SLOT;
    std::size_t updateSlot = NO_SLOT;
    std::size_t lateUpdateSlot = NO_SLOT;
};

}  // namespace Engine
