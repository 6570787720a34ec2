// The audio source component: play state, clip and one-shot positions, and their advance in time.
// Depends on the core component model and the AudioMixer that it joins when created.
#include "engine/audio/AudioSource.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.hpp"

namespace engine {
namespace {

// Frame times are floats summed as doubles: 0.02 s frames fall a few nanoseconds short of a
// 0.3 s clip after 15 frames. Far less than one sample, so a clip that is this close is over.
constexpr double kEndSlack = 1e-6;

bool Playable(const AudioClipPtr& c) { return c && c->sampleCount() > 0; }

}  // namespace

void AudioSource::Play() {
    paused_ = false;
    time_ = 0.0;
    playingClip_ = Playable(clip) ? clip : nullptr;
}

void AudioSource::Stop() {
    playingClip_.reset();
    time_ = 0.0;
    paused_ = false;
    oneShots_.clear();
}

void AudioSource::Pause() { paused_ = true; }
void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOnce(AudioClipPtr oneShot, float volumeScale) {
    if (!Playable(oneShot)) return;
    oneShots_.push_back({std::move(oneShot), 0.0, std::clamp(volumeScale, 0.0f, 1.0f)});
}

bool AudioSource::isPlaying() const { return isRunning() && !paused_ && (playingClip_ || !oneShots_.empty()); }

void AudioSource::SetTime(double seconds) {
    if (!playingClip_) return;
    time_ = std::clamp(seconds, 0.0, playingClip_->length());
}

void AudioSource::Advance(double seconds) {
    if (paused_) return;
    if (playingClip_) {
        const double length = playingClip_->length();
        time_ += seconds;
        if (time_ + kEndSlack >= length) {
            if (loop) {
                time_ = std::fmod(time_ + kEndSlack, length) - kEndSlack;
                if (time_ < 0.0) time_ = 0.0;
            } else {
                playingClip_.reset();
                time_ = 0.0;
            }
        }
    }
    for (OneShot& s : oneShots_) s.time += seconds;
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [](const OneShot& s) { return s.time + kEndSlack >= s.clip->length(); }),
                    oneShots_.end());
}

void AudioSource::OnCreate() {
    mixer_ = &AudioMixer::For(world());
    mixer_->Add(*this);
}

void AudioSource::OnRemoved() {
    if (mixer_) mixer_->Remove(*this);
    mixer_ = nullptr;
}

}  // namespace engine
