#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Quorvel {

/// Plays the game's short sound effects; a single instance that survives scene changes.
class SoundManager : public Engine::Behaviour {
public:
    /// Volume of shot sounds; every other effect plays at full volume.
    static constexpr float SHOOT_VOLUME = 0.6f;
    /// Preferences key of the player's sound choice: 1 on (also when absent), 0 off.
    static constexpr const char* SOUND_ON_KEY = "SoundOn";

    /// The single sound manager, set in Awake; none once it is destroyed.
    static Engine::Handle<SoundManager> Instance;

    Engine::Handle<Engine::AudioSource> sfxSource;    ///< plays all effects
    Engine::Handle<Engine::AudioSource> musicSource;  ///< declared for music; unused by the code
    std::shared_ptr<Engine::AudioClip> jumpClip;      ///< trays moving and power-ups
    std::shared_ptr<Engine::AudioClip> loseClip;      ///< match lost
    std::shared_ptr<Engine::AudioClip> popClip;       ///< button presses, pig taps, block hits
    std::shared_ptr<Engine::AudioClip> shootClip;     ///< shots
    std::shared_ptr<Engine::AudioClip> winClip;       ///< match won
    bool soundOn = true;                              ///< false: no effect plays (read from SOUND_ON_KEY)

    /// Registers the instance and keeps its node through scene changes; a second one removes its node.
    /// The registered one then reads the player's sound choice from the preferences.
    void Awake() override;

    /// Switches all effects on or off and keeps the choice in the preferences (saved at once).
    void SetSoundOn(bool on);

    /// Plays clip once on sfxSource at volume (0..1) when both exist and sound is on; overlapping
    /// earlier sounds.
    void PlaySFX(const std::shared_ptr<Engine::AudioClip>& clip, float volume);
    /// popClip at 1.
    void PlayClick();
    /// popClip at 1.
    void PlayPopupOpen();
    /// popClip at 1.
    void PlayPigSelect();
    /// jumpClip at 1.
    void PlayJump();
    /// jumpClip at 1.
    void PlayPowerup();
    /// shootClip at SHOOT_VOLUME.
    void PlayShoot();
    /// winClip at 1.
    void PlayWin();
    /// loseClip at 1.
    void PlayLose();
};

}  // namespace Quorvel
