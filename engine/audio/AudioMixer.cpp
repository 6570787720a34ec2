// The per-world audio mixer: source registry, the per-frame advance and the voice renderer.
// Depends on the core world and AudioSource; no device, no threads.
#include "engine/audio/AudioMixer.hpp"

#include <algorithm>
#include <cassert>

#include "engine/audio/AudioSource.hpp"

namespace engine {

AudioMixer::AudioMixer(World& world) : world_(world) {
    // Services live as long as their world, so the system never outlives this.
    world_.AddSystem(FramePhase::Events, [this] { Advance(world_.time().unscaledFrameTime); });
}

AudioMixer& AudioMixer::For(World& world) {
    if (auto* existing = world.Service<AudioMixer>()) return *existing;
    return world.AddService<AudioMixer>(world);
}

void AudioMixer::Add(AudioSource& source) { sources_.push_back(&source); }

void AudioMixer::Remove(AudioSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

void AudioMixer::Advance(double seconds) {
    // Advancing calls no game code, so the list cannot change underneath.
    for (AudioSource* s : sources_)
        if (s->isRunning()) s->Advance(seconds);
}

void AudioMixer::SetSilenced(bool silenced) {
    if (silenced == silenced_) return;
    silenced_ = silenced;
    ++silenceCount_;
}

std::vector<AudioVoice> AudioMixer::Voices() const {
    std::vector<AudioVoice> voices;
    for (const AudioSource* s : sources_) {
        if (!s->isRunning() || s->paused_) continue;
        // Applied here rather than to the volumes, so a sound that starts, fades or is retuned while
        // silenced is heard as it should be the moment the silence ends.
        const float gain = silenced_ ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f);
        if (s->playingClip_) voices.push_back({s->playingClip_, s->time_, gain, s->loop});
        for (const AudioSource::OneShot& shot : s->oneShots_)
            voices.push_back({shot.clip, shot.time, gain * shot.volumeScale, false});
    }
    return voices;
}

void AudioMixer::MixInto(float* out, std::size_t frames, int sampleRate) const {
    Mix(Voices(), out, frames, sampleRate);
}

void AudioMixer::Mix(const std::vector<AudioVoice>& voices, float* out, std::size_t frames, int sampleRate) {
    assert(sampleRate > 0);
    std::fill(out, out + frames, 0.0f);
    if (sampleRate <= 0) return;
    const double step = 1.0 / static_cast<double>(sampleRate);
    for (const AudioVoice& v : voices) {
        if (!v.clip || v.gain <= 0.0f) continue;
        const double length = v.clip->length();
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = v.time + static_cast<double>(i) * step;
            if (!v.loop && t >= length) break;
            out[i] += v.gain * v.clip->SampleAt(t, v.loop);
        }
    }
    for (std::size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
