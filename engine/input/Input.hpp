// Touch and keys for one world: the host queues finger and key events between frames, the world applies
// them in its event phase and calls the finger handlers in its touch phase. Depends on the core world.
//
// Host side:  Input::Of(world).FingerDown(id, pos) / FingerMove / FingerUp, KeyDown(key) / KeyUp(key);
//             on desktop MouseButtonDown / MouseMove / MouseButtonUp drive finger kMouseFinger.
// Game side:  fingers(), Pressed / Held / Released, OnFingerDown / OnFingerUpdate / OnFingerUp.
//
// Positions are screen pixels from the bottom left, as Camera::WorldToScreen gives them.
// A finger or key changes state at most once a frame: a lift queued in the frame the finger went down
// (or a press in the frame a key was let go) waits for the next frame, so every tap is seen down for
// at least one frame before it is seen up. Moves queued within one frame collapse to the last one.
//
// Handler order in a frame: finger-down handlers for the fingers that went down, finger-update handlers
// for every finger on the screen (the down frame and the lift frame included, so the movement summed
// over the updates is the whole drag), then finger-up handlers for the fingers that lifted.
#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/Key.hpp"

namespace engine {

struct Finger {
    // Smallest slot free when the finger went down (0 for the first finger), reused after it lifts.
    int index = 0;
    // The host's id for the touch.
    int id = 0;
    glm::vec2 screenPosition{0.0f};
    // Where the finger was in the previous frame (its start position in the down frame).
    glm::vec2 lastScreenPosition{0.0f};
    glm::vec2 startScreenPosition{0.0f};
    // Whether the finger went down over an interface element that blocks touches; decided once, at the
    // down, so a drag that starts on a button stays the interface's even when it leaves the button.
    bool isOverGui = false;
    // Unscaled seconds since the finger went down; 0 in the down frame.
    float age = 0.0f;
    // Went down this frame / lifted this frame.
    bool down = false;
    bool up = false;

    glm::vec2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
    glm::vec2 SwipeDelta() const { return screenPosition - startScreenPosition; }
};

class Input : public World::ServiceBase {
public:
    // The finger the left mouse button stands for on desktop (a desktop has no other touches).
    static constexpr int kMouseFinger = 0;

    explicit Input(World& world);
    ~Input() override = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The world's input, made on first use.
    static Input& Of(World& world);

    // Host side: queued until the next frame's event phase.
    void FingerDown(int id, glm::vec2 screenPosition);
    void FingerMove(int id, glm::vec2 screenPosition);
    void FingerUp(int id, glm::vec2 screenPosition);
    void KeyDown(Key key);
    void KeyUp(Key key);
    void Queue(const InputEvent& event);
    // Mouse moves count only while the button is held, as a finger only moves while it touches.
    void MouseButtonDown(glm::vec2 screenPosition);
    void MouseMove(glm::vec2 screenPosition);
    void MouseButtonUp(glm::vec2 screenPosition);

    // Fingers on the screen this frame, in the order they went down; lifted ones stay for their lift frame.
    const std::vector<Finger>& fingers() const { return fingers_; }
    const Finger* FindFinger(int id) const;

    // True only in the frame the key went down / came up; Held from the down frame until the up frame.
    bool Pressed(Key key) const { return State(key).down; }
    bool Held(Key key) const { return State(key).held; }
    bool Released(Key key) const { return State(key).up; }

    using HandlerId = std::uint64_t;
    using FingerHandler = std::function<void(const Finger&)>;
    HandlerId OnFingerDown(FingerHandler handler);
    HandlerId OnFingerUpdate(FingerHandler handler);
    HandlerId OnFingerUp(FingerHandler handler);
    // Safe from inside any handler: the removed handler is not called again, not even later in the same frame.
    // Handlers added from inside a handler are first called in the next frame.
    void RemoveHandler(HandlerId id);

    // The interface answers whether a screen point is over an element that blocks touches.
    void SetInterfaceQuery(std::function<bool(glm::vec2)> query) { interfaceQuery_ = std::move(query); }
    bool IsOverInterface(glm::vec2 screenPoint) const { return interfaceQuery_ && interfaceQuery_(screenPoint); }

    // Record every event as it reaches the game; the script's frames count from this call.
    void StartRecording();
    InputScript StopRecording();
    bool isRecording() const { return recording_; }
    // Feeds the script's events in as their frames come (frames count from this call), ahead of
    // anything the host queues in the same frame.
    void Play(InputScript script);
    void StopPlaying();
    bool isPlaying() const { return playing_; }

private:
    enum class HandlerKind { Down, Update, Up };
    struct Handler {
        HandlerId id;
        HandlerKind kind;
        FingerHandler fn;
        bool removed = false;
    };
    struct KeyState {
        bool down = false;
        bool held = false;
        bool up = false;
    };

    HandlerId AddHandler(HandlerKind kind, FingerHandler handler);
    const KeyState& State(Key key) const;
    void ApplyEvents();
    // False when the event has to wait for the next frame.
    bool Apply(const InputEvent& event);
    void Dispatch();
    void DispatchTo(HandlerKind kind, const Finger& finger, std::size_t count);
    int FreeIndex() const;
    Finger* Find(int id);

    World& world_;
    World::SystemId eventsSystem_ = 0;
    World::SystemId touchSystem_ = 0;
    std::vector<InputEvent> queue_;
    // Scratch of ApplyEvents.
    std::vector<InputEvent> pending_;
    std::vector<int> waitingFingers_;
    std::vector<Key> waitingKeys_;
    std::vector<Finger> fingers_;
    std::vector<KeyState> keys_;
    // Shared so a handler that removes or adds handlers cannot pull the one running out from under it.
    std::vector<std::shared_ptr<Handler>> handlers_;
    HandlerId nextHandlerId_ = 1;
    std::function<bool(glm::vec2)> interfaceQuery_;
    bool mouseHeld_ = false;
    bool dispatching_ = false;

    bool recording_ = false;
    std::uint64_t recordStartFrame_ = 0;
    InputScript recorded_;
    bool playing_ = false;
    std::uint64_t playStartFrame_ = 0;
    std::size_t playNext_ = 0;
    InputScript playScript_;
};

}  // namespace engine
