// Audio clips: shared, immutable mono sound data (float PCM at one sample rate) that sources play.
// Depends only on the standard library; clips are made once (synthesised or loaded) and never change.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // sampleRate must be positive; samples are expected in [-1, 1].
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    std::size_t sampleCount() const { return samples_.size(); }
    // Seconds, as a double so positions summed over a long session stay sample-exact.
    double length() const { return length_; }

    // The clip's value at a time, linear between samples. Outside [0, length) it is silence, unless
    // wrap is set: then time runs round the clip and its last sample leads into its first.
    float SampleAt(double seconds, bool wrap) const;

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
    double length_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

AudioClipPtr MakeAudioClip(std::string name, std::vector<float> samples, int sampleRate);

}  // namespace engine
