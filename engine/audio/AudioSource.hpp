// The audio source component: plays its clip (once or looping) and any number of one-shots on top.
// Depends on the core component model and on the world's AudioMixer, which moves its time each frame.
//
// Time moves with the world's unscaled frame time, so sounds carry on while the game is paused by
// its time scale. A sound started during a frame begins at its start; the next frame's time is the
// first it plays for. A non-looping clip stops at the first frame whose time reaches its end; a
// looping one wraps; each one-shot ends with its own clip.
//
// A source that is disabled or on an inactive object is held: silent, its positions frozen, and
// isPlaying() false. It carries on from where it was when it runs again. Play and PlayOnce on a
// held source are kept and sound once it runs.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"

namespace engine {

class AudioMixer;

class AudioSource final : public Component {
public:
    // What Play starts. Assigning it does not change a sound already playing; the next Play uses it.
    AudioClipPtr clip;
    // 0..1 (clamped when mixed); applies at once to the clip and the one-shots.
    float volume = 1.0f;
    // Read every frame: clearing it lets a looping clip finish its current pass and stop.
    bool loop = false;

    // Starts clip from its beginning, replacing the clip that was playing; one-shots go on.
    // Without a clip, or with an empty one, nothing starts.
    void Play();
    // Ends the clip and every one-shot; time goes back to 0.
    void Stop();
    // Holds the clip and the one-shots where they are; UnPause carries on.
    void Pause();
    void UnPause();
    // Plays a clip once over whatever else sounds, at volume * volumeScale (volumeScale 0..1), without
    // touching the source's own clip. A null or empty clip is ignored.
    void PlayOnce(AudioClipPtr oneShot, float volumeScale = 1.0f);

    // True while the clip or any one-shot still sounds; false while paused or held.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // The clip being played (which may differ from clip after an assignment); empty when stopped.
    const AudioClipPtr& playingClip() const { return playingClip_; }
    // Position in the playing clip, seconds; 0 when the clip is not playing.
    double time() const { return time_; }
    // Moves within the playing clip, clamped to [0, length]; ignored when the clip is not playing.
    void SetTime(double seconds);
    std::size_t oneShotCount() const { return oneShots_.size(); }

    void OnCreate() override;
    void OnRemoved() override;

private:
    friend class AudioMixer;

    struct OneShot {
        AudioClipPtr clip;
        double time;
        float volumeScale;
    };

    void Advance(double seconds);

    AudioMixer* mixer_ = nullptr;
    AudioClipPtr playingClip_;
    double time_ = 0.0;
    bool paused_ = false;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
