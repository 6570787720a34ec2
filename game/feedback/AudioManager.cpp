/*
 * Plays the game's sounds for the shared instance. One-shots are looked up in audioClips and
 * handed to a player from the audio pool, while loops run on their own sources and are started and
 * stopped through fade routines. The physics step drives the music volume and the sand suction
 * loop. The fades run as coroutines on frame time and hold their source by Ref, since it may
 * vanish while they wait.
 */
#include "game/feedback/AudioManager.hpp"

#include <algorithm>
#include <string>

#include "engine/audio/AudioMixer.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "game/player/Player.hpp"

namespace game {

AudioManager* AudioManager::instance = nullptr;
namespace {
engine::StaticReset g_reset([] { AudioManager::instance = nullptr; });
}

void AudioManager::OnCreate() {
    if (!instance) instance = this;
    mainMusic = Get<engine::AudioSource>();
}

void AudioManager::OnRemoved() {
    // Only the manager that holds the slot clears it, so removing a later one leaves the first
    // reachable.
    if (instance == this) instance = nullptr;
}

void AudioManager::SetSoundOn(bool on) { engine::AudioMixer::For(world()).SetSilenced(!on); }

bool AudioManager::soundOn() const { return !engine::AudioMixer::For(world()).silenced(); }

void AudioManager::OnPhysicsStep() {
    // Rewritten on each physics step, so a change of m_GlobalVolume soon reaches the music, and
    // any other volume set on this source is overwritten.
    if (engine::AudioSource* music = mainMusic.get()) music->volume = m_GlobalVolume;
    if (Player::IsAbsorbing())
        StartLoopAudio(VACUUM_SUCK_SAND, kSandSuctionVolume);
    else
        StopLoopAudio(VACUUM_SUCK_SAND);
}

void AudioManager::TriggerAudioClip(AudioClips_NonLoopable clip, float volume) {
    const auto index = static_cast<std::size_t>(clip);
    // Clip numbers are plain ints, so both ends are tested before indexing.
    if (clip < 0 || index >= audioClips.size()) {
        engine::Log::Error("AudioManager has no clip " + std::to_string(static_cast<int>(clip)));
        return;
    }
    AudioPool* pool = audioPool.get();
    if (!pool) {
        engine::Log::Error("AudioManager has no audio pool");
        return;
    }
    // The pool gives null when it cannot build a player; the sound is then dropped.
    if (AudioPooledObject* player = pool->GetAudioPooledObject()) player->StartPlaying(audioClips[index], volume);
}

// Gives null both for a number outside the list and for a source that is gone, so callers need a
// single test.
engine::AudioSource* AudioManager::LoopSource(AudioClips_Loopable loop) const {
    const auto index = static_cast<std::size_t>(loop);
    if (loop < 0 || index >= audioSourcesLoopable.size()) return nullptr;
    return audioSourcesLoopable[index].get();
}

void AudioManager::StartLoopAudio(AudioClips_Loopable loop, float volume) {
    engine::AudioSource* source = LoopSource(loop);
    if (!source || source->isPlaying()) return;
    source->volume = ResolveVolume(volume);
    // The resolved volume is passed as the fade's goal, because the routine itself sets the source
    // to 0 first. With a global volume of 0.5 the sand loop rises to 0.5 * 0.1 = 0.05.
    StartRoutine(IE_FadeInVolumeTransition(source, source->volume, kLoopFadeTime));
}

void AudioManager::StopLoopAudio(AudioClips_Loopable loop) {
    engine::AudioSource* source = LoopSource(loop);
    if (!source || !source->isPlaying()) return;
    StartRoutine(IE_FadeOutVolumeTransition(source, source->volume, kLoopFadeTime));
}

void AudioManager::FadeInSound(engine::Ref<engine::AudioSource> source) {
    if (!source) return;
    // The volume at the time of the call is the goal, so it must be set beforehand; a finished
    // fade-out leaves it at 0. It is read before the Ref is moved away.
    const float target = source->volume;
    StartRoutine(IE_FadeInVolumeTransition(std::move(source), target, kLoopFadeTime));
}

void AudioManager::FadeOutSound(engine::Ref<engine::AudioSource> source) {
    if (!source) return;
    const float from = source->volume;
    StartRoutine(IE_FadeOutVolumeTransition(std::move(source), from, kLoopFadeTime));
}

engine::Routine AudioManager::IE_FadeInVolumeTransition(engine::Ref<engine::AudioSource> source, float maxVolume,
                                                        float timeToFade) {
    if (!source) co_return;
    source->volume = 0.0f;
    source->Play();
    float elapsed = 0.0f;
    while (elapsed < timeToFade) {
        // Time is added before the volume is set, so the first pass is already audible. With a
        // 0.25 s fade and 0.1 s frames the shares are 0.4, 0.8 and then 1.2, clamped to 1. A fade
        // time of 0 skips the loop and its division.
        elapsed += world().time().frameTime();
        source->volume = maxVolume * std::clamp(elapsed / timeToFade, 0.0f, 1.0f);
        co_await engine::EndOfFrame();
        // The source may have gone with its object while we waited.
        if (!source) co_return;
    }
    source->volume = maxVolume;
}

engine::Routine AudioManager::IE_FadeOutVolumeTransition(engine::Ref<engine::AudioSource> source, float maxVolume,
                                                         float timeToFade) {
    if (!source) co_return;
    float elapsed = 0.0f;
    while (elapsed < timeToFade) {
        elapsed += world().time().frameTime();
        source->volume = maxVolume + (0.0f - maxVolume) * std::clamp(elapsed / timeToFade, 0.0f, 1.0f);
        co_await engine::EndOfFrame();
        if (!source) co_return;
    }
    source->volume = 0.0f;
    // Stopping is what lets StartLoopAudio start the loop again, as it returns early while the
    // source plays.
    source->Stop();
}

}  // namespace game
