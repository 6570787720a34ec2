// The pool of one-shot sound players: objects built from one audio prefab, each with an AudioSource
// and an AudioPooledObject, kept inactive while free and switched on while a sound plays.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Prefab.hpp"

namespace game {

// One player of the pool. It returns itself to the pool (its object goes inactive) on the first frame
// its sound is no longer playing.
class AudioPooledObject : public engine::Component {
public:
    engine::Ref<engine::AudioSource> aSource;
    bool hasStarted = false;

    // Plays the clip once at the requested volume (see AudioManager::ResolveVolume), on top of whatever
    // this source already sounds; the source's own clip is left as it is.
    void StartPlaying(engine::AudioClipPtr clip, float volume);

    void OnCreate() override;
    void OnSwitchedOn() override;
    void OnFrame() override;
    void OnSwitchedOff() override;
};

class AudioPool : public engine::Component {
public:
    int poolStartCount = 0;
    // An object with an AudioSource and an AudioPooledObject, stored inactive: inactive means free.
    engine::PrefabPtr audioPrefab;
    // In creation order; the pool only grows.
    std::vector<engine::Ref<AudioPooledObject>> pool;

    void InitializePool();
    // A free player, switched on. With every player busy a new one is made, added and switched on,
    // so callers always get a player that is ready to play.
    AudioPooledObject* GetAudioPooledObject();

    void OnFirstFrame() override;

private:
    AudioPooledObject* AddPlayer();
};

}  // namespace game
