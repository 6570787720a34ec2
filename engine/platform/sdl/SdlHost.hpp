// The desktop host on SDL2: a resizable, high-DPI window with an OpenGL ES 3.0 context, the mouse and
// touches as fingers, keys, pause on focus loss, an audio device fed from the world's mixer, and a game
// controller's rumble for the haptics calls. Depends on the core, input, audio, render (Screen) and
// platform modules; SDL appears only in SdlHost.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/World.hpp"

namespace engine {

struct WindowSettings {
    int width = 540;
    int height = 960;
    std::string title = "Sandsweep";
    bool fullscreen = false;
    // Swap on the display's refresh when the driver allows it; the host paces itself otherwise.
    bool vsync = true;
    // Open the window without showing it (tests).
    bool hidden = false;
    // Open an audio device; without one (or when it cannot be opened) the game is silent.
    bool audio = true;
};

class SdlHost {
public:
    // Whether a display can be reached (SDL's video starts); asks nothing else of the system.
    static bool DisplayAvailable();
    // The window and its context, or null with the reason (no display, no ES 3.0).
    static std::unique_ptr<SdlHost> Open(World& world, const WindowSettings& settings, std::string* error);
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Takes every waiting event: fingers and keys go to the world's Input, the window's size to its
    // Screen. False once the player has asked to quit (Escape, closing the window).
    bool PumpEvents();
    // Focus lost or minimised: the caller stops game time; sound is already paused and fingers lifted.
    bool paused() const { return paused_; }
    bool vsync() const { return vsync_; }
    bool hasAudio() const { return audioDevice_ != 0; }
    glm::ivec2 drawableSize() const;
    void ToggleFullscreen();

    // Keeps the audio device's queue a little ahead of the game: mixes the world's voices from where
    // the queue ends. Call once a frame after the world's frame.
    void FeedAudio();
    // Rumbles the connected controller for the haptics calls made since the last call.
    void PlayHaptics();
    // Shows the frame drawn into the window's back buffer.
    void Present();
    // Seconds since some fixed moment, for pacing.
    static double Now();
    static void SleepSeconds(double seconds);

private:
    explicit SdlHost(World& world);
    void OpenAudio();
    void LiftFingers();
    void SetPaused(bool paused);
    glm::vec2 ToScreen(int x, int y) const;

    World& world_;
    void* window_ = nullptr;
    void* context_ = nullptr;
    void* controller_ = nullptr;
    std::uint32_t audioDevice_ = 0;
    int audioRate_ = 48000;
    // Game audio time up to which the device's queue is filled, relative to the mixer's voices now.
    double queuedAhead_ = 0.0;
    double lastAudioNow_ = 0.0;
    // The mixer's silence count the queue was last filled under.
    unsigned audioSilenceSeen_ = 0;
    std::size_t hapticsSeen_ = 0;
    bool paused_ = false;
    bool vsync_ = false;
    bool mouseDown_ = false;
    glm::vec2 mousePosition_{0.0f};
};

}  // namespace engine
