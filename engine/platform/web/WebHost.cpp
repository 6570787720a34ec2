/*
 * Runs a world inside a browser page: callbacks turn touches, mouse and keys into Input calls, an
 * OpenAL source plays the mixer's voices, and haptics calls become vibration patterns. Open makes
 * the WebGL2 context and registers the callbacks with the host's address, so the host must exist
 * for as long as they can fire. Sound starts later, from the first touch, press or known key, and
 * FeedAudio does nothing until then. Hiding the page lifts held fingers and pauses the source;
 * RunLoop hands the frame function to the browser.
 */
#include "engine/platform/web/WebHost.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixer.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Key.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/view/Camera.hpp"

namespace engine {

// clang-format off
EM_JS(void, sandsweep_vibrate, (const int* steps, int count), {
    if (typeof navigator === 'undefined' || !navigator.vibrate) return;
    var pattern = [];
    for (var i = 0; i < count; ++i) pattern.push(HEAP32[(steps >> 2) + i]);
    navigator.vibrate(pattern);
});
// Browsers start sound only from a user's gesture; OpenAL's audio context is resumed on the first one.
EM_JS(void, sandsweep_resume_audio, (), {
    try {
        // AL is the state of Emscripten's own OpenAL library, so each step of the path is checked
        // before it is used.
        if (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx) AL.currentCtx.audioCtx.resume();
    } catch (e) {}
});
// clang-format on

namespace {

// The browser's key names of the keys the game reads.
Key KeyFromCode(const char* code) {
    const std::string_view c(code);
    if (c == "Space") return Key::Space;
    if (c == "Enter") return Key::Enter;
    if (c == "Escape") return Key::Escape;
    if (c == "ArrowLeft") return Key::Left;
    if (c == "ArrowRight") return Key::Right;
    if (c == "ArrowUp") return Key::Up;
    if (c == "ArrowDown") return Key::Down;
    // KeyC has four characters and its last is two past A, so it gives Key::A + 2. Key has to keep
    // its letters, and the digits used below, in unbroken order.
    if (c.size() == 4 && c.substr(0, 3) == "Key" && c[3] >= 'A' && c[3] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (c[3] - 'A'));
    if (c.size() == 6 && c.substr(0, 5) == "Digit" && c[5] >= '0' && c[5] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (c[5] - '0'));
    return Key::Unknown;
}

}  // namespace

// Static functions, because the browser interface takes plain function pointers; data carries the
// WebHost that Open registered. Returning EM_TRUE suppresses the browser's own action for the
// event, and EM_FALSE leaves it in place.
struct WebEvents {
    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* data) {
        auto& host = *static_cast<WebHost*>(data);
        // Called for every touch event because the browser needs a gesture before sound may start;
        // repeated calls return at once.
        host.StartAudio();
        Input& input = Input::Of(host.world_);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The event also lists fingers that are merely resting. Without this check, lifting
            // one finger would lift the others too.
            if (!t.isChanged) continue;
            const glm::vec2 at = host.ToScreen(t.targetX, t.targetY);
            // Finger ids from 1: finger 0 is the mouse's.
            const int id = 1 + static_cast<int>(t.identifier % 1000);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                input.FingerDown(id, at);
                ++host.fingersDown_;
            } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                input.FingerMove(id, at);
            } else {
                input.FingerUp(id, at);
                // Ends and cancels both arrive here. The count may already be zero when a pause
                // has lifted the fingers, and it must not drop below that.
                if (host.fingersDown_ > 0) --host.fingersDown_;
            }
        }
        // Handled: no page scroll or zoom, and no mouse events made up from the touch.
        return EM_TRUE;
    }
    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* data) {
        auto& host = *static_cast<WebHost*>(data);
        Input& input = Input::Of(host.world_);
        const glm::vec2 at = host.ToScreen(e->targetX, e->targetY);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) {
            host.StartAudio();
            host.mouseDown_ = true;
            input.MouseButtonDown(at);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && host.mouseDown_) {
            // Moves arrive from the whole page, so they count only while a press that began on the
            // canvas is held.
            input.MouseMove(at);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0 && host.mouseDown_) {
            host.mouseDown_ = false;
            input.MouseButtonUp(at);
        }
        return EM_TRUE;
    }
    static EM_BOOL KeyEvent(int type, const EmscriptenKeyboardEvent* e, void* data) {
        auto& host = *static_cast<WebHost*>(data);
        const Key key = KeyFromCode(e->code);
        // Keys the game does not read keep their usual effect in the browser, and so do the
        // repeats of a held key.
        if (key == Key::Unknown || e->repeat) return EM_FALSE;
        host.StartAudio();
        if (type == EMSCRIPTEN_EVENT_KEYDOWN)
            Input::Of(host.world_).KeyDown(key);
        else
            Input::Of(host.world_).KeyUp(key);
        return EM_TRUE;
    }
    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
        static_cast<WebHost*>(data)->SetPaused(e->hidden);
        return EM_FALSE;
    }
};

WebHost::WebHost(World& world) : world_(world) {}

std::unique_ptr<WebHost> WebHost::Open(World& world, const std::string& canvas, std::string* error) {
    std::unique_ptr<WebHost> host(new WebHost(world));
    host->canvas_ = canvas;
    EmscriptenWebGLContextAttributes attributes;
    // Fills in all the defaults first, so only the differences need setting below.
    emscripten_webgl_init_context_attributes(&attributes);
    // Version 2 asks for WebGL2, the browser's counterpart of OpenGL ES 3.0.
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.preserveDrawingBuffer = EM_TRUE;  // so a screenshot of the page shows the last frame
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas.c_str(), &attributes);
    // Valid handles are positive; zero or a negative value reports a failure.
    if (context <= 0) {
        if (error) *error = "this browser has no WebGL2";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    host->context_ = static_cast<int>(context);
    const char* target = host->canvas_.c_str();
    // Returning the unique_ptr moves ownership but not the object, so this address stays valid for
    // the callbacks.
    void* self = host.get();
    emscripten_set_touchstart_callback(target, self, EM_TRUE, WebEvents::Touch);
    emscripten_set_touchmove_callback(target, self, EM_TRUE, WebEvents::Touch);
    emscripten_set_touchend_callback(target, self, EM_TRUE, WebEvents::Touch);
    emscripten_set_touchcancel_callback(target, self, EM_TRUE, WebEvents::Touch);
    emscripten_set_mousedown_callback(target, self, EM_TRUE, WebEvents::Mouse);
    // Moves and releases are followed on the whole page, so a drag that leaves the canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, WebEvents::Mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, WebEvents::Mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, WebEvents::KeyEvent);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, WebEvents::KeyEvent);
    emscripten_set_visibilitychange_callback(self, EM_TRUE, WebEvents::Visibility);
    // Gives the canvas and the world's Screen their size before the first frame, and sets the
    // pixel ratio that ToScreen needs for the first event.
    host->Resize();
    return host;
}

// OpenAL will not delete a buffer that is still queued, so the source is stopped and deleted
// before its buffers. The context is released as current before it is destroyed, and the device
// closes after it.
WebHost::~WebHost() {
    if (audioSource_) {
        alSourceStop(audioSource_);
        alDeleteSources(1, &audioSource_);
        alDeleteBuffers(4, audioBuffers_);
    }
    if (audioContext_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(audioContext_));
    }
    if (audioDevice_) alcCloseDevice(static_cast<ALCdevice*>(audioDevice_));
    if (context_ > 0) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
}

glm::ivec2 WebHost::Resize() {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(canvas_.c_str(), &cssWidth, &cssHeight);
    // A ratio below 1, as on a page zoomed out, counts as 1. The value is kept because ToScreen
    // must scale events by the same ratio as the drawing buffer.
    pixelRatio_ = std::max(1.0, emscripten_get_device_pixel_ratio());
    // CSS size times the ratio, rounded to the nearest pixel: 411 at 2.625 is 1078.875 and gives
    // 1079. A collapsed canvas still counts as 1 x 1.
    const glm::ivec2 size(std::max(1, static_cast<int>(cssWidth * pixelRatio_ + 0.5)),
                          std::max(1, static_cast<int>(cssHeight * pixelRatio_ + 0.5)));
    // Setting a canvas's size clears it, even when the size is unchanged, so this is done only for
    // a real change.
    if (size != size_) {
        size_ = size;
        emscripten_set_canvas_element_size(canvas_.c_str(), size.x, size.y);
        Screen& screen = Screen::Of(world_);
        screen.width = size.x;
        screen.height = size.y;
    }
    return size_;
}

// With a ratio of 2 and a buffer 1600 pixels high, the CSS point (10, 100) becomes (20, 1600 -
// 200), that is (20, 1400).
glm::vec2 WebHost::ToScreen(double cssX, double cssY) const {
    // Screen points run from the bottom left, in the drawing buffer's pixels.
    return {static_cast<float>(cssX * pixelRatio_), static_cast<float>(size_.y - cssY * pixelRatio_)};
}

void WebHost::LiftFingers() {
    Input& input = Input::Of(world_);
    if (mouseDown_)
        input.MouseButtonUp(input.fingers().empty() ? glm::vec2(0.0f) : input.fingers().front().screenPosition);
    // Works on a copy, so the loop does not depend on what FingerUp does to the list in Input.
    const std::vector<Finger> held = input.fingers();
    for (const Finger& finger : held) input.FingerUp(finger.id, finger.screenPosition);
    mouseDown_ = false;
    fingersDown_ = 0;
}

void WebHost::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) LiftFingers();
    // Before the first gesture there is no source, and only the paused flag and the fingers are
    // dealt with.
    if (audioSource_) {
        if (paused)
            alSourcePause(audioSource_);
        else
            alSourcePlay(audioSource_);
    }
    Log::Info(paused ? "The page is hidden: the game pauses" : "The page is shown again: the game goes on");
}

void WebHost::StartAudio() {
    if (audioStarted_) return;
    // Set before the attempt, so a browser without audio is asked once and not again at every
    // touch.
    audioStarted_ = true;
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Info("No sound: the browser offers no audio output");
        // Gives back whatever was made, the context before its device. The members are not
        // assigned yet, so the destructor will not release either a second time.
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
        return;
    }
    audioDevice_ = device;
    audioContext_ = context;
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    // A query that yields nothing leaves audioRate_ as it was; otherwise mixing follows the
    // device's own rate.
    if (rate > 0) audioRate_ = rate;
    alGenSources(1, &audioSource_);
    alGenBuffers(4, audioBuffers_);
    // A little silence in every buffer to start the queue; the frames fill the rest.
    std::vector<short> silence(static_cast<std::size_t>(audioRate_ / 50), 0);
    // Each buffer holds a fiftieth of a second, 960 samples at 48000 Hz, so the four give 80 ms of
    // lead. They have to be queued now because FeedAudio refills only buffers that the source has
    // finished.
    for (ALuint buffer : audioBuffers_) {
        alBufferData(buffer, AL_FORMAT_MONO16, silence.data(), static_cast<ALsizei>(silence.size() * sizeof(short)),
                     audioRate_);
        alSourceQueueBuffers(audioSource_, 1, &buffer);
    }
    alSourcePlay(audioSource_);
    // The context may have been created suspended, and this runs inside the gesture's callback,
    // where the browser allows it to resume.
    sandsweep_resume_audio();
}

void WebHost::FeedAudio() {
    if (!audioSource_ || paused_) return;
    // The buffers already queued were mixed before a switch of the sound: the source's own gain makes
    // the switch heard at once instead of a few buffers later.
    alSourcef(audioSource_, AL_GAIN, AudioMixer::For(world_).silenced() ? 0.0f : 1.0f);
    ALint processed = 0;
    alGetSourcei(audioSource_, AL_BUFFERS_PROCESSED, &processed);
    const double now = Now();
    // The first call assumes a sixtieth of a second. Later ones are capped at 0.1 s, so a stall
    // does not lead to very long buffers.
    double frame = lastAudioNow_ > 0.0 ? std::clamp(now - lastAudioNow_, 0.0, 0.1) : 1.0 / 60.0;
    lastAudioNow_ = now;
    std::vector<float> mixed;
    std::vector<short> samples;
    // Each finished buffer comes back with the voices as this frame left them, a frame's length or more.
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        // A buffer has to leave the queue before alBufferData may fill it again.
        alSourceUnqueueBuffers(audioSource_, 1, &buffer);
        // At least 20 ms go into each buffer: a frame of 16.7 ms still gives 960 samples at 48000
        // Hz, while one of 50 ms gives 2400.
        const std::size_t frames = static_cast<std::size_t>(std::max(frame, 0.02) * audioRate_);
        mixed.resize(frames);
        AudioMixer::For(world_).MixInto(mixed.data(), frames, audioRate_);
        samples.resize(frames);
        for (std::size_t s = 0; s < frames; ++s)
            samples[s] = static_cast<short>(std::clamp(mixed[s], -1.0f, 1.0f) * 32767.0f);
        alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(frames * sizeof(short)), audioRate_);
        alSourceQueueBuffers(audioSource_, 1, &buffer);
    }
    ALint state = 0;
    alGetSourcei(audioSource_, AL_SOURCE_STATE, &state);
    // A source that has played all its buffers stops by itself, for instance after a slow frame,
    // and stays silent until it is started again.
    if (state != AL_PLAYING) alSourcePlay(audioSource_);
}

void WebHost::PlayHaptics() {
    const auto& calls = Haptics::calls();
    // The record has been emptied since the last call, so the mark goes back to its start.
    if (calls.size() < hapticsSeen_) hapticsSeen_ = 0;
    // A new pattern cuts off the one playing, so of a frame's calls only the longest is played.
    VibratePattern longest;
    for (; hapticsSeen_ < calls.size(); ++hapticsSeen_) {
        const VibratePattern p = Haptics::PatternOf(calls[hapticsSeen_]);
        // Strictly longer, so the first of several equal patterns is kept.
        if (p.total() > longest.total()) longest = p;
    }
    if (longest.count > 0) sandsweep_vibrate(longest.steps, longest.count);
}

// The browser's clock counts milliseconds; callers work in seconds.
double WebHost::Now() { return emscripten_get_now() / 1000.0; }

namespace {
// The browser's loop takes a plain function pointer that can carry no state, so the frame function
// waits here for LoopStep. There is one slot, hence one loop at a time.
std::function<void()>& LoopBody() {
    static std::function<void()> body;
    return body;
}
void LoopStep() { LoopBody()(); }
}  // namespace

void WebHost::RunLoop(std::function<void()> frame) {
    LoopBody() = std::move(frame);
    // A rate of 0 leaves the pace to the browser's animation frames. The final 1 makes Emscripten
    // leave by throwing into JavaScript, so no statement after this call runs.
    emscripten_set_main_loop(LoopStep, 0, 1);
}

}  // namespace engine
