// Audio clips: sample lookup with linear interpolation, so clips play at any output rate.
// Depends only on the standard library.
#include "engine/audio/AudioClip.hpp"

#include <cassert>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate > 0 ? sampleRate : 1) {
    assert(sampleRate > 0 && "an audio clip needs a positive sample rate");
    length_ = static_cast<double>(samples_.size()) / static_cast<double>(sampleRate_);
}

float AudioClip::SampleAt(double seconds, bool wrap) const {
    const std::size_t n = samples_.size();
    if (n == 0) return 0.0f;
    if (wrap) {
        seconds = std::fmod(seconds, length_);
        if (seconds < 0.0) seconds += length_;
    } else if (seconds < 0.0 || seconds >= length_) {
        return 0.0f;
    }
    const double position = seconds * static_cast<double>(sampleRate_);
    std::size_t index = static_cast<std::size_t>(position);
    // fmod can land a hair under length and round up to n.
    if (index >= n) index = n - 1;
    const float fraction = static_cast<float>(position - static_cast<double>(index));
    const float a = samples_[index];
    const float b = index + 1 < n ? samples_[index + 1] : (wrap ? samples_[0] : 0.0f);
    return a + (b - a) * fraction;
}

AudioClipPtr MakeAudioClip(std::string name, std::vector<float> samples, int sampleRate) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sampleRate);
}

}  // namespace engine
