// The game's sound control: one-shots through the audio pool, the suction loops with their fades,
// and the music, all scaled by one global volume.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "game/feedback/AudioPool.hpp"

namespace game {

// Indices into AudioManager::audioClips.
enum AudioClips_NonLoopable : int {
    GEM_PICKUP = 0,
    TREASURE_PICKUP = 1,
    VACUUM_PICKUP = 2,
    VACUUM_DROP = 3,
    // Each gem a gate takes, and the gate's wall opening.
    GATE_CHARGE = 4,
    GATE_OPENING = 5,
};

// Indices into AudioManager::audioSourcesLoopable.
enum AudioClips_Loopable : int {
    VACUUM_SUCK_AIR = 0,
    VACUUM_SUCK_SAND = 1,
};

class AudioManager : public engine::Component {
public:
    // The first manager created; later ones leave it alone.
    static AudioManager* instance;

    static constexpr float kLoopFadeTime = 0.25f;
    static constexpr float kSandSuctionVolume = 0.1f;

    float m_GlobalVolume = 1.0f;
    engine::Ref<AudioPool> audioPool;
    std::vector<engine::AudioClipPtr> audioClips;
    // Each source has its own looping clip.
    std::vector<engine::Ref<engine::AudioSource>> audioSourcesLoopable;
    // The source on the manager's own object.
    engine::Ref<engine::AudioSource> mainMusic;

    // -1 asks for the global volume itself; anything else scales it.
    static float ResolveVolume(float globalVolume, float requested) {
        return requested == -1.0f ? globalVolume : globalVolume * requested;
    }
    float ResolveVolume(float requested) const { return ResolveVolume(m_GlobalVolume, requested); }

    void TriggerAudioClip(AudioClips_NonLoopable clip, float volume = -1.0f);
    // Fades the loop in unless it already sounds (a fade-out in progress counts as sounding).
    void StartLoopAudio(AudioClips_Loopable loop, float volume = -1.0f);
    // Fades the loop out from its current volume; nothing when it is silent.
    void StopLoopAudio(AudioClips_Loopable loop);
    void FadeInSound(engine::Ref<engine::AudioSource> source);
    void FadeOutSound(engine::Ref<engine::AudioSource> source);

    // Starts the source from silence and raises it to maxVolume over timeToFade seconds.
    engine::Routine IE_FadeInVolumeTransition(engine::Ref<engine::AudioSource> source, float maxVolume, float timeToFade);
    // Lowers the source from maxVolume to silence over timeToFade seconds, then stops it.
    engine::Routine IE_FadeOutVolumeTransition(engine::Ref<engine::AudioSource> source, float maxVolume,
                                               float timeToFade);

    // The player's sound switch. Off silences everything that sounds or starts, at once, while every
    // sound goes on keeping its time, volume and fades underneath; on lets them be heard as they are.
    void SetSoundOn(bool on);
    bool soundOn() const;

    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnRemoved() override;

private:
    engine::AudioSource* LoopSource(AudioClips_Loopable loop) const;
};

}  // namespace game
