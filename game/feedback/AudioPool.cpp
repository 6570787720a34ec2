/*
 * Lends out sound players and takes them back without the caller's help. GetAudioPooledObject
 * switches on an inactive player, StartPlaying sounds the clip, and the player's own OnFrame
 * switches it off once the source falls silent. A player must be switched on before StartPlaying,
 * since switching on clears hasStarted.
 */
#include "game/feedback/AudioPool.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "game/feedback/AudioManager.hpp"

namespace game {

void AudioPooledObject::OnCreate() {
    if (!aSource) aSource = Get<engine::AudioSource>();
}

void AudioPooledObject::StartPlaying(engine::AudioClipPtr clip, float volume) {
    // Without a manager nothing scales the game's sounds, so they play at full global volume.
    const float global = AudioManager::instance ? AudioManager::instance->m_GlobalVolume : 1.0f;
    if (engine::AudioSource* source = aSource.get()) {
        // This sets the volume of the whole source, with -1 giving the global volume unchanged.
        source->volume = AudioManager::ResolveVolume(global, volume);
        source->PlayOnce(std::move(clip));
    }
    // Set even when nothing could start, so a player that cannot sound frees itself next frame.
    hasStarted = true;
}

void AudioPooledObject::OnSwitchedOn() { hasStarted = false; }
void AudioPooledObject::OnSwitchedOff() { hasStarted = false; }

void AudioPooledObject::OnFrame() {
    // A player handed out but not yet started is silent too; without this test it would be
    // switched off before its clip began.
    if (!hasStarted) return;
    const engine::AudioSource* source = aSource.get();
    if (!source || !source->isPlaying()) sceneObject().SwitchOn(false);
}

void AudioPool::OnFirstFrame() { InitializePool(); }

// A start count of 0 is allowed: the pool then fills on demand.
void AudioPool::InitializePool() {
    pool.clear();
    for (int i = 0; i < poolStartCount; ++i) AddPlayer();
}

AudioPooledObject* AudioPool::AddPlayer() {
    if (!audioPrefab) {
        engine::Log::Error("AudioPool '" + name() + "' has no audio prefab");
        return nullptr;
    }
    engine::SceneObject& clone = world().Clone(audioPrefab, &transform());
    AudioPooledObject* player = clone.Get<AudioPooledObject>();
    if (!player) {
        engine::Log::Error("audio prefab '" + audioPrefab->name + "' has no AudioPooledObject");
        return nullptr;
    }
    pool.emplace_back(player);
    return player;
}

AudioPooledObject* AudioPool::GetAudioPooledObject() {
    for (const auto& entry : pool) {
        AudioPooledObject* player = entry.get();
        // Entries whose player no longer exists are passed over, not removed.
        if (player && !player->sceneObject().activeOwn()) {
            // Switched on before it is returned, so a second request in the same frame cannot get
            // the same player.
            player->sceneObject().SwitchOn(true);
            return player;
        }
    }
    // Null comes back only when AddPlayer fails, which it has then logged.
    AudioPooledObject* player = AddPlayer();
    if (player) player->sceneObject().SwitchOn(true);
    return player;
}

}  // namespace game
