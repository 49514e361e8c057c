#pragma once
// The game's sound effects, synthesized at start-up so the app ships no sound files: the sound
// manager's five clips and the scene's soft nudge.

#include <memory>

namespace Engine {
class AudioClip;
}

namespace Quorvel {

class SoundManager;

/// The effect clips, synthesized once per run: 44100 Hz mono float, every one fading in and out so
/// none clicks.
class SoundClips {
public:
    /// Sample rate of every clip.
    static constexpr int SAMPLE_RATE = 44100;

    /// A soft bubble pop (about 0.1 s): taps, buttons, block hits.
    static std::shared_ptr<Engine::AudioClip> MakePop();
    /// A breathy whoosh of filtered noise that swells and fades (about 0.35 s): trays, power-ups.
    static std::shared_ptr<Engine::AudioClip> MakeWhoosh();
    /// A short toy "pew" falling in pitch (about 0.13 s): shots.
    static std::shared_ptr<Engine::AudioClip> MakeShot();
    /// A rising major arpeggio ending on a held chord (about 1.1 s): level cleared.
    static std::shared_ptr<Engine::AudioClip> MakeWinJingle();
    /// A falling "wah wah wah waah" with a wobbling last note (about 1.5 s): level failed.
    static std::shared_ptr<Engine::AudioClip> MakeLosePhrase();
    /// A soft, low "boop" (about 0.12 s): a tap on a pig that may not leave yet.
    static std::shared_ptr<Engine::AudioClip> MakeNudge();

    /// Gives the sound manager all five clips (pop, jump = whoosh, shoot, win, lose).
    static void AssignTo(SoundManager& sound);
};

}  // namespace Quorvel
