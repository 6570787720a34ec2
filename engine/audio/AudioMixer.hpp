// The per-world audio mixer: moves every running source on by the frame's unscaled time and renders
// the voices that sound. Depends on the core world (a service and an events-phase system) and AudioSource.
//
// On our hosts nothing reaches a device: the mixer keeps time, so game code sees sounds start and end
// on the right frames. A device backend takes Voices() once per frame, after the game's hooks, and
// renders them on its own thread with Mix; MixInto renders the current voices directly.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/World.hpp"

namespace engine {

class AudioSource;

// One sounding clip at one moment: what a renderer needs, owning its clip so it outlives the source.
struct AudioVoice {
    AudioClipPtr clip;
    double time = 0.0;
    // The source's volume, times the one-shot's scale, both clamped to 0..1.
    float gain = 1.0f;
    bool loop = false;
};

class AudioMixer : public World::ServiceBase {
public:
    explicit AudioMixer(World& world);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The world's mixer, made on first use.
    static AudioMixer& For(World& world);

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    std::size_t sourceCount() const { return sources_.size(); }

    // Runs at the start of every frame with that frame's unscaled time: the audio played since the
    // last frame's hooks ran. Held (inactive, disabled) and paused sources stay where they are.
    void Advance(double seconds);

    // Silenced, every voice keeps its place and time but renders at gain 0, whatever the volumes of
    // the sources say; a device that buffers ahead drops what it holds when this changes (silenceCount).
    void SetSilenced(bool silenced);
    bool silenced() const { return silenced_; }
    // Goes up by one at every change of the silence, so a device sees a change between two of its reads.
    unsigned silenceCount() const { return silenceCount_; }

    // Every voice of every running, unpaused source, in the order the sources were created.
    std::vector<AudioVoice> Voices() const;
    // Overwrites out[0, frames) with the current voices from their present positions, at the given
    // output rate; the sum is clamped to [-1, 1]. Changes nothing, so it can be called any number of times.
    void MixInto(float* out, std::size_t frames, int sampleRate) const;
    static void Mix(const std::vector<AudioVoice>& voices, float* out, std::size_t frames, int sampleRate);

private:
    World& world_;
    std::vector<AudioSource*> sources_;
    bool silenced_ = false;
    unsigned silenceCount_ = 0;
};

}  // namespace engine
