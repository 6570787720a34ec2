/*
 * Owns an SDL window with its OpenGL ES context and carries data between SDL and one world: events
 * become input calls and a screen size, the world's voices become queued samples, and recorded
 * haptics calls become controller rumble. Open builds a host or gives null with a reason, and the
 * destructor also copes with one that was only half built. Pausing ties the parts together, since
 * it lifts held fingers, halts the audio device and keeps FeedAudio from queueing. The ids of held
 * touches live at file level, not in the host.
 */
#include "engine/platform/sdl/SdlHost.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioMixer.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/view/Camera.hpp"

namespace engine {

namespace {

SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }

// Letters and digits map by offset, which needs Key to keep A to Z and Digit0 to Digit9 in
// unbroken ascending order: SDLK_c is two past SDLK_a and gives Key::A + 2. Whatever is not listed
// gives Unknown, which PumpEvents drops.
Key KeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (k - SDLK_0));
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        default:
            return Key::Unknown;
    }
}

// Touch ids are 64-bit; the game's are ints, and finger 0 is the mouse's.
int TouchId(SDL_FingerID id) { return 1 + static_cast<int>(static_cast<std::uint64_t>(id) % 1000000u); }

// Ids of the fingers now down, as TouchId gives them. PumpEvents ignores moves and lifts whose id
// is not here, so a finger that a pause has already lifted sends no second FingerUp when it leaves
// the glass.
std::vector<int> g_touches;

}  // namespace

bool SdlHost::DisplayAvailable() {
    // Video that is already running answers the question without a probe.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Only a desktop's display counts: SDL's console and off-screen drivers give no window to play in.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as missing, and either of the two is enough.
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // Undoes the probe's own start, so Open makes its own start whether or not this was asked
    // first.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

SdlHost::SdlHost(World& world) : world_(world) {}

std::unique_ptr<SdlHost> SdlHost::Open(World& world, const WindowSettings& s, std::string* error) {
    // Reads SDL's message before the half-built host is destroyed on return, since the clean-up
    // calls could replace it. The caller may pass no error string.
    auto fail = [&](const std::string& why) {
        if (error) *error = why + ": " + SDL_GetError();
        return std::unique_ptr<SdlHost>();
    };
    // The ES 3.0 context comes through the system's own GL driver where it offers ES profiles (on X11:
    // GLX, whose software path hands frames to the server through shared memory, some 3 ms a frame
    // cheaper at 1280 x 720 than EGL's copy over the socket); SDL falls back to EGL on its own where
    // it does not, and on Wayland.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // With both hints off SDL makes no touches from the mouse and no mouse events from touches;
    // otherwise one press would reach Input twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("no display");
    // SDL applies these attributes when it creates the window and the context, so they have to be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // From here the host owns what gets made, so each early return below releases it through the
    // destructor.
    std::unique_ptr<SdlHost> host(new SdlHost(world));
    host->window_ =
        SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!host->window_) return fail("cannot open a window");
    host->context_ = SDL_GL_CreateContext(Win(host->window_));
    if (!host->context_) return fail("no OpenGL ES 3.0 context");
    SDL_GL_MakeCurrent(Win(host->window_), host->context_);
    // Records what the driver accepted, not what was asked for, because the caller must pace
    // itself when a swap does not wait. The interval belongs to the current context, hence the
    // order after SDL_GL_MakeCurrent.
    host->vsync_ = s.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!host->vsync_) SDL_GL_SetSwapInterval(0);

    // The world knows its size before the first frame. It is counted in drawable pixels, which
    // outnumber window units on a high-DPI display.
    const glm::ivec2 size = host->drawableSize();
    Screen::Of(world).width = size.x;
    Screen::Of(world).height = size.y;

    // Playing without a controller is normal, so a failure here is not reported. The first
    // controller that opens is kept.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i) && (host->controller_ = SDL_GameControllerOpen(i))) break;
    }

    if (s.audio) host->OpenAudio();
    // The list is shared by the whole process, so touches left from an earlier host are forgotten.
    g_touches.clear();
    return host;
}

// Tries SDL's drivers in SDL's order until one opens a device. When none does, audioDevice_ stays
// 0, which FeedAudio, SetPaused and the destructor test, and the game goes on without sound.
void SdlHost::OpenAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info("sound: no audio (" + std::string(SDL_GetError()) + "), playing silent");
        return;
    }
    // Sound servers first; ALSA only with a sound card, since without one its library floods the
    // terminal; never the file or dummy outputs.
    std::string tried;
    for (int i = 0; i < SDL_GetNumAudioDrivers() && audioDevice_ == 0; ++i) {
        const std::string name = SDL_GetAudioDriver(i);
        if (name == "disk" || name == "dummy") continue;
        if (name == "alsa") {
            // A file that is missing or cannot be read gives zero bytes and counts as no card. The
            // buffer starts zeroed and the read leaves its last byte alone, so the text stays
            // terminated.
            SDL_RWops* cards = SDL_RWFromFile("/proc/asound/cards", "r");
            char buffer[64] = {};
            const std::size_t n = cards ? SDL_RWread(cards, buffer, 1, sizeof buffer - 1) : 0;
            if (cards) SDL_RWclose(cards);
            if (n == 0 || std::string(buffer).find("no soundcards") != std::string::npos) continue;
        }
        tried += (tried.empty() ? "" : ", ") + name;
        // Closes the driver that is running and starts the named one, so each candidate is tried
        // by itself.
        if (SDL_AudioInit(name.c_str()) != 0) continue;
        SDL_AudioSpec want{}, have{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;
        // Only the frequency may differ from the request, so samples stay mono 32-bit floats, as
        // FeedAudio's arithmetic expects. A device may answer with 44100, and audioRate_ follows
        // it. With no callback set, the device plays what SDL_QueueAudio hands over.
        audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (audioDevice_ != 0) {
            audioRate_ = have.freq;
            // SDL opens devices paused; without this call the queue would fill and nothing would
            // sound.
            SDL_PauseAudioDevice(audioDevice_, 0);
        } else {
            SDL_AudioQuit();
        }
    }
    if (audioDevice_ == 0)
        Log::Info("sound: no audio device" + (tried.empty() ? std::string() : " (tried " + tried + ")") +
                  ", playing silent");
}

// Handles that were never made are null or 0 and are skipped, which lets Open drop a host at any
// stage. The context goes before its window, and the subsystems close only after everything made
// from them.
SdlHost::~SdlHost() {
    if (audioDevice_) SDL_CloseAudioDevice(audioDevice_);
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(Win(window_));
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 SdlHost::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(Win(window_), &w, &h);
    // A size of at least 1 x 1 keeps code that divides by the screen's width or height from
    // meeting zero.
    return {std::max(w, 1), std::max(h, 1)};
}

// Turns window units with y downwards into drawable pixels with y upwards. In a 540 x 960 window
// drawn at 1080 x 1920, the point (100, 60) gives x = 100 * 2 = 200 and y = (960 - 60) * 2 = 1800.
// A window size of zero falls back to a scale of 1.
glm::vec2 SdlHost::ToScreen(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(Win(window_), &ww, &wh);
    const glm::ivec2 d = drawableSize();
    const float sx = ww > 0 ? static_cast<float>(d.x) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(d.y) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(wh - y) * sy};
}

void SdlHost::ToggleFullscreen() {
    // Asks the window itself, so no field has to be kept in step with it.
    const bool full = (SDL_GetWindowFlags(Win(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(Win(window_), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Ends the presses the world still holds, because their real release may never reach a window that
// has lost focus and the world would see them held on.
void SdlHost::LiftFingers() {
    Input& input = Input::Of(world_);
    if (mouseDown_) input.MouseButtonUp(mousePosition_);
    mouseDown_ = false;
    for (int id : g_touches) input.FingerUp(id, mousePosition_);
    g_touches.clear();
}

void SdlHost::SetPaused(bool paused) {
    // One change can arrive as several events, such as focus lost and then minimised; the repeats
    // stop here.
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) LiftFingers();
    if (audioDevice_) {
        SDL_PauseAudioDevice(audioDevice_, paused ? 1 : 0);
        // Samples queued before the pause belong to a moment long gone, so FeedAudio starts again
        // with an empty queue.
        if (!paused) SDL_ClearQueuedAudio(audioDevice_);
    }
}

// Handles the whole queue even after a quit request, so later events and the screen size are still
// taken in. The result covers this call alone: the next call starts from true again, so the caller
// must act on the first false.
bool SdlHost::PumpEvents() {
    Input& input = Input::Of(world_);
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        SetPaused(false);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        running = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_ESCAPE) running = false;
                // A held key sends repeats, which would flip the window back and forth.
                if (!e.key.repeat && (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                    ToggleFullscreen();
                // Escape and Alt+Enter have had their effect above and still go to the game as
                // keys; F11 has no Key of its own and ends here.
                if (!e.key.repeat && KeyOf(k) != Key::Unknown) input.KeyDown(KeyOf(k));
                break;
            }
            case SDL_KEYUP:
                if (KeyOf(e.key.keysym.sym) != Key::Unknown) input.KeyUp(KeyOf(e.key.keysym.sym));
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Only the left button acts as a finger. Events that SDL made from a touch are
                // skipped, since the finger cases below carry the same press.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mousePosition_ = ToScreen(e.button.x, e.button.y);
                mouseDown_ = true;
                input.MouseButtonDown(mousePosition_);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                mousePosition_ = ToScreen(e.motion.x, e.motion.y);
                // The position is followed at all times, but Input hears of it only during a drag.
                if (mouseDown_) input.MouseMove(mousePosition_);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mousePosition_ = ToScreen(e.button.x, e.button.y);
                // A release counts only when its press is still open; after a pause LiftFingers
                // has already ended it.
                if (mouseDown_) input.MouseButtonUp(mousePosition_);
                mouseDown_ = false;
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const glm::ivec2 d = drawableSize();
                // SDL gives touches as fractions of the window from its top left. On 1080 x 1920
                // pixels a touch at (0.25, 0.25) becomes (270, 1440), counted from the bottom left
                // as in ToScreen.
                const glm::vec2 p{e.tfinger.x * static_cast<float>(d.x), (1.0f - e.tfinger.y) * static_cast<float>(d.y)};
                const int id = TouchId(e.tfinger.fingerId);
                auto it = std::find(g_touches.begin(), g_touches.end(), id);
                if (e.type == SDL_FINGERDOWN) {
                    // An id is listed once at most, so the single erase on lifting removes it
                    // completely.
                    if (it == g_touches.end()) g_touches.push_back(id);
                    input.FingerDown(id, p);
                } else if (e.type == SDL_FINGERMOTION) {
                    if (it != g_touches.end()) input.FingerMove(id, p);
                } else if (it != g_touches.end()) {
                    g_touches.erase(it);
                    input.FingerUp(id, p);
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // Here the event's which is a device index, while in the removal event it is an
                // instance id; that is why the case below compares instance ids. A controller
                // already open is kept.
                if (!controller_) controller_ = SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                                       static_cast<SDL_GameController*>(controller_))) == e.cdevice.which) {
                    SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
                    controller_ = nullptr;
                }
                break;
            default:
                break;
        }
    }
    // Read at every call and not from resize events, so a full-screen switch or a display with
    // another scale is covered as well.
    const glm::ivec2 size = drawableSize();
    Screen::Of(world_).width = size.x;
    Screen::Of(world_).height = size.y;
    return running;
}

void SdlHost::FeedAudio() {
    if (!audioDevice_ || paused_) return;
    AudioMixer& mixer = AudioMixer::For(world_);
    // What the queue holds was mixed before the sound was switched off or on: the switch is heard now,
    // not a queue's length later.
    if (mixer.silenceCount() != audioSilenceSeen_) {
        audioSilenceSeen_ = mixer.silenceCount();
        SDL_ClearQueuedAudio(audioDevice_);
    }
    // The voices as the frame left them are what sounds until the next frame: mix one frame's length of
    // them, more when the queue runs low, none when it is already well ahead.
    const double now = Now();
    // The first call has no earlier time to measure from and assumes a seventieth of a second. The
    // cap of 0.1 s keeps a long stall from being followed by an equally long block of sound.
    double frame = lastAudioNow_ > 0.0 ? std::clamp(now - lastAudioNow_, 0.0, 0.1) : 1.0 / 70.0;
    lastAudioNow_ = now;
    // Queued bytes divided by the bytes played each second; mono makes one float per sample frame.
    const double queued = static_cast<double>(SDL_GetQueuedAudioSize(audioDevice_)) / (sizeof(float) * audioRate_);
    if (queued > 0.15) return;
    // Fills a short queue up to 40 ms and adds the frame: with 10 ms queued and a 20 ms frame, 30
    // + 20 = 50 ms are mixed, about 2400 samples at 48000 Hz.
    if (queued < 0.04) frame += 0.04 - queued;
    const std::size_t frames = static_cast<std::size_t>(frame * audioRate_);
    if (frames == 0) return;
    std::vector<float> buffer(frames);
    mixer.MixInto(buffer.data(), frames, audioRate_);
    SDL_QueueAudio(audioDevice_, buffer.data(), static_cast<Uint32>(frames * sizeof(float)));
}

void SdlHost::PlayHaptics() {
    const auto& calls = Haptics::calls();
    // A record shorter than the mark has been reset, so reading starts again from its beginning.
    if (calls.size() < hapticsSeen_) hapticsSeen_ = 0;
    for (; hapticsSeen_ < calls.size(); ++hapticsSeen_) {
        // Calls made with no controller are passed over but still marked as seen, so one plugged
        // in later does not rumble for old events.
        if (!controller_) continue;
        const HapticCall& c = calls[hapticsSeen_];
        // A transient tap uses its own intensity for 40 ms. Presets last 90 ms at 0.5, unless the
        // cases below raise them to 0.9 or lower them to 0.3.
        float strength = c.kind == HapticCallKind::Transient ? c.intensity : 0.5f;
        Uint32 ms = c.kind == HapticCallKind::Transient ? 40 : 90;
        if (c.kind == HapticCallKind::Preset) {
            if (c.preset == HapticPreset::None) continue;
            if (c.preset == HapticPreset::HeavyImpact || c.preset == HapticPreset::Failure) strength = 0.9f;
            if (c.preset == HapticPreset::LightImpact || c.preset == HapticPreset::Selection) strength = 0.3f;
        }
        // Both motors get the same 16-bit level: a strength of 0.3 gives 19660 of 65535.
        const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), level, level, ms);
    }
}

void SdlHost::Present() { SDL_GL_SwapWindow(Win(window_)); }

// The counter's starting point is arbitrary, so only the difference between two readings has a
// meaning.
double SdlHost::Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlHost::SleepSeconds(double seconds) {
    // SDL_Delay takes whole milliseconds, so the fraction is cut off: 0.0095 s asks for 9 ms.
    if (seconds > 0.0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

}  // namespace engine
