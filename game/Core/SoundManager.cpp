/*
 * Sends every effect through PlaySFX, which alone checks the sound choice, the source and the
 * clip, so the named Play methods need no checks of their own. Awake settles which instance is
 * registered and loads the stored choice, and SetSoundOn changes field and preference together.
 */
#include "Core/SoundManager.h"

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/World.h"

namespace Quorvel {

Engine::Handle<SoundManager> SoundManager::Instance;

void SoundManager::Awake() {
    // An Instance whose manager was destroyed tests as empty, so the next manager to wake can
    // register.
    if (Instance && Instance.Get() != this) {
        // A scene loaded later brings its own manager; the first one keeps playing.
        if (Engine::World* world = GetWorld()) world->Destroy(GetNode());
        return;
    }
    Instance = this;
    if (Engine::World* world = GetWorld()) world->DontDestroyOnLoad(GetNode());
    soundOn = Engine::Prefs::GetInt(SOUND_ON_KEY, 1) != 0;
}

void SoundManager::SetSoundOn(bool on) {
    soundOn = on;
    Engine::Prefs::SetInt(SOUND_ON_KEY, on ? 1 : 0);
    Engine::Prefs::Save();
}

void SoundManager::PlaySFX(const std::shared_ptr<Engine::AudioClip>& clip, float volume) {
    // An effect requested while sound is off is dropped, not played later.
    if (!soundOn || !sfxSource || !clip) return;
    sfxSource->PlayOneShot(clip, volume);
}

void SoundManager::PlayClick() { PlaySFX(popClip, 1.0f); }
void SoundManager::PlayPopupOpen() { PlaySFX(popClip, 1.0f); }
void SoundManager::PlayPigSelect() { PlaySFX(popClip, 1.0f); }
void SoundManager::PlayJump() { PlaySFX(jumpClip, 1.0f); }
void SoundManager::PlayPowerup() { PlaySFX(jumpClip, 1.0f); }
void SoundManager::PlayShoot() { PlaySFX(shootClip, SHOOT_VOLUME); }
void SoundManager::PlayWin() { PlaySFX(winClip, 1.0f); }
void SoundManager::PlayLose() { PlaySFX(loseClip, 1.0f); }

}  // namespace Quorvel
