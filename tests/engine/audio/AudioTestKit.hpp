// Clips and sources for the audio tests: clips whose samples are easy to read back from a mix.
#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/World.hpp"

namespace audiotest {

constexpr int kRate = 44100;

// Every sample at one level, so a mixed sample reads back the gain it was played at.
inline engine::AudioClipPtr Level(double seconds, float level = 0.5f, int rate = kRate) {
    const auto n = static_cast<std::size_t>(std::lround(seconds * rate));
    return engine::MakeAudioClip("Level", std::vector<float>(n, level), rate);
}

// A spawned object with one source.
inline engine::AudioSource& AddSource(engine::World& world, engine::AudioClipPtr clip = nullptr,
                                      engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = world.CreateObject("Speaker", parent);
    auto& source = o.AddComponent<engine::AudioSource>();
    source.clip = std::move(clip);
    world.Spawn(o);
    return source;
}

inline std::vector<float> Mix(engine::World& world, std::size_t frames, int rate = kRate) {
    std::vector<float> out(frames, -2.0f);
    engine::AudioMixer::For(world).MixInto(out.data(), frames, rate);
    return out;
}

inline bool Silent(const std::vector<float>& samples) {
    for (float v : samples)
        if (v != 0.0f) return false;
    return true;
}

}  // namespace audiotest
