// The browser host (emscripten): a WebGL2 context on the page's canvas, sized to the page at the
// device's pixel ratio; touches as fingers with their ids and the mouse as finger 0; keys; a page
// that is hidden pauses (fingers lifted); sound through the browser's audio (OpenAL over Web Audio),
// started on the first touch; the haptics calls as short vibrations where the browser has them.
// Depends on the core, input, audio, render (Screen) and platform modules; emscripten appears only
// in WebHost.cpp.
#pragma once
#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/World.hpp"

namespace engine {

class WebHost {
public:
    // The context on the canvas with this CSS selector, or null with the reason.
    static std::unique_ptr<WebHost> Open(World& world, const std::string& canvas, std::string* error);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Follows the page's size; call once a frame before drawing. Answers the drawing size in pixels.
    glm::ivec2 Resize();
    glm::ivec2 drawableSize() const { return size_; }
    // The page is hidden: the caller stops game time; fingers are lifted and sound paused already.
    bool paused() const { return paused_; }
    bool hasAudio() const { return audioSource_ != 0; }

    // Keeps the browser's sound a little ahead of the game from the world's mixer.
    void FeedAudio();
    // Vibrates for the haptics calls made since the last call, where the browser can.
    void PlayHaptics();
    // Seconds since the page opened.
    static double Now();
    // Runs frame on every animation frame of the browser, for ever.
    static void RunLoop(std::function<void()> frame);

private:
    explicit WebHost(World& world);
    void SetPaused(bool paused);
    void LiftFingers();
    glm::vec2 ToScreen(double cssX, double cssY) const;
    void StartAudio();

    // Event callbacks reach the host through these.
    friend struct WebEvents;

    World& world_;
    std::string canvas_;
    int context_ = 0;
    glm::ivec2 size_{0};
    double pixelRatio_ = 1.0;
    bool paused_ = false;
    bool mouseDown_ = false;
    bool audioStarted_ = false;
    void* audioDevice_ = nullptr;
    void* audioContext_ = nullptr;
    unsigned audioSource_ = 0;
    unsigned audioBuffers_[4] = {};
    int audioRate_ = 44100;
    double lastAudioNow_ = 0.0;
    std::size_t hapticsSeen_ = 0;
    std::size_t fingersDown_ = 0;
};

}  // namespace engine
