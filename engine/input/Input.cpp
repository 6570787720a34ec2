// The input service: queued host events applied once a frame, finger handlers dispatched after.
// Depends on the core world (its event and touch phases).
#include "engine/input/Input.hpp"

#include <algorithm>

namespace engine {

Input::Input(World& world) : world_(world), keys_(static_cast<std::size_t>(Key::Count)) {
    // The service lives as long as its world, so the systems never outlive it.
    eventsSystem_ = world_.AddSystem(FramePhase::Events, [this] { ApplyEvents(); });
    touchSystem_ = world_.AddSystem(FramePhase::Touch, [this] { Dispatch(); });
}

Input& Input::Of(World& world) {
    if (Input* input = world.Service<Input>()) return *input;
    return world.AddService<Input>(world);
}

void Input::Queue(const InputEvent& event) { queue_.push_back(event); }

namespace {
InputEvent FingerEvent(InputEvent::Type type, int id, glm::vec2 p) {
    InputEvent e;
    e.type = type;
    e.finger = id;
    e.position = p;
    return e;
}
InputEvent KeyEvent(InputEvent::Type type, Key key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}
}  // namespace

void Input::FingerDown(int id, glm::vec2 p) { Queue(FingerEvent(InputEvent::Type::FingerDown, id, p)); }
void Input::FingerMove(int id, glm::vec2 p) { Queue(FingerEvent(InputEvent::Type::FingerMove, id, p)); }
void Input::FingerUp(int id, glm::vec2 p) { Queue(FingerEvent(InputEvent::Type::FingerUp, id, p)); }
void Input::KeyDown(Key key) { Queue(KeyEvent(InputEvent::Type::KeyDown, key)); }
void Input::KeyUp(Key key) { Queue(KeyEvent(InputEvent::Type::KeyUp, key)); }

void Input::MouseButtonDown(glm::vec2 p) {
    if (mouseHeld_) return;
    mouseHeld_ = true;
    FingerDown(kMouseFinger, p);
}

void Input::MouseMove(glm::vec2 p) {
    if (mouseHeld_) FingerMove(kMouseFinger, p);
}

void Input::MouseButtonUp(glm::vec2 p) {
    if (!mouseHeld_) return;
    mouseHeld_ = false;
    FingerUp(kMouseFinger, p);
}

const Finger* Input::FindFinger(int id) const {
    for (const Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

Finger* Input::Find(int id) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

const Input::KeyState& Input::State(Key key) const {
    static const KeyState kNone;
    const auto i = static_cast<std::size_t>(key);
    return i < keys_.size() ? keys_[i] : kNone;
}

int Input::FreeIndex() const {
    for (int index = 0;; ++index) {
        bool taken = false;
        for (const Finger& f : fingers_) taken = taken || f.index == index;
        if (!taken) return index;
    }
}

Input::HandlerId Input::AddHandler(HandlerKind kind, FingerHandler handler) {
    const HandlerId id = nextHandlerId_++;
    handlers_.push_back(std::make_shared<Handler>(Handler{id, kind, std::move(handler)}));
    return id;
}

Input::HandlerId Input::OnFingerDown(FingerHandler handler) {
    return AddHandler(HandlerKind::Down, std::move(handler));
}
Input::HandlerId Input::OnFingerUpdate(FingerHandler handler) {
    return AddHandler(HandlerKind::Update, std::move(handler));
}
Input::HandlerId Input::OnFingerUp(FingerHandler handler) { return AddHandler(HandlerKind::Up, std::move(handler)); }

void Input::RemoveHandler(HandlerId id) {
    for (auto& h : handlers_)
        if (h->id == id) h->removed = true;
    // During a dispatch the list is walked by index; it is compacted once the dispatch is over.
    if (!dispatching_)
        handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const auto& h) { return h->removed; }),
                        handlers_.end());
}

void Input::StartRecording() {
    recording_ = true;
    recordStartFrame_ = world_.time().frameCount;
    recorded_ = {};
}

InputScript Input::StopRecording() {
    recording_ = false;
    InputScript out = std::move(recorded_);
    recorded_ = {};
    return out;
}

void Input::Play(InputScript script) {
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    playScript_ = std::move(script);
    playStartFrame_ = world_.time().frameCount;
    playNext_ = 0;
    playing_ = !playScript_.events.empty();
}

void Input::StopPlaying() {
    playing_ = false;
    playScript_ = {};
    playNext_ = 0;
}

bool Input::Apply(const InputEvent& e) {
    using Type = InputEvent::Type;
    if (e.isFinger()) {
        Finger* f = Find(e.finger);
        switch (e.type) {
            case Type::FingerDown:
                if (f) {
                    // The same id lifted this frame: this is a new touch, seen from the next frame.
                    if (f->up) return false;
                    // A second down for a finger already touching is just where it is now.
                    f->screenPosition = e.position;
                    return true;
                } else {
                    Finger n;
                    n.index = FreeIndex();
                    n.id = e.finger;
                    n.screenPosition = n.lastScreenPosition = n.startScreenPosition = e.position;
                    n.isOverGui = IsOverInterface(e.position);
                    n.down = true;
                    fingers_.push_back(n);
                    return true;
                }
            case Type::FingerMove:
                if (!f) return true;  // a move of no finger on the screen means nothing
                if (f->up) return false;
                f->screenPosition = e.position;
                return true;
            case Type::FingerUp:
                if (!f) return true;
                if (f->up || f->down) return false;
                f->screenPosition = e.position;
                f->up = true;
                return true;
            default:
                return true;
        }
    }
    const auto i = static_cast<std::size_t>(e.key);
    if (i >= keys_.size() || e.key == Key::Unknown) return true;
    KeyState& s = keys_[i];
    if (e.type == Type::KeyDown) {
        if (s.up) return false;
        // Held already: the platform's key repeat, not a new press.
        if (!s.held) s.down = s.held = true;
        return true;
    }
    if (s.down) return false;
    if (s.held) {
        s.held = false;
        s.up = true;
    }
    return true;
}

void Input::ApplyEvents() {
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.up; }),
                   fingers_.end());
    const float dt = world_.time().unscaledFrameTime;
    for (Finger& f : fingers_) {
        f.down = false;
        f.lastScreenPosition = f.screenPosition;
        f.age += dt;
    }
    for (KeyState& s : keys_) s.down = s.up = false;

    // Member buffers, cleared and refilled: a frame's events allocate nothing once they have had room.
    std::vector<InputEvent>& pending = pending_;
    pending.clear();
    if (playing_) {
        const std::uint64_t frame = world_.time().frameCount - playStartFrame_;
        while (playNext_ < playScript_.events.size() && playScript_.events[playNext_].frame <= frame)
            pending.push_back(playScript_.events[playNext_++]);
        if (playNext_ >= playScript_.events.size()) StopPlaying();
    }
    pending.insert(pending.end(), queue_.begin(), queue_.end());
    queue_.clear();

    // Once one event of a finger or key waits, every later one of it waits too, to keep their order.
    waitingFingers_.clear();
    waitingKeys_.clear();
    for (const InputEvent& e : pending) {
        const bool blocked =
            e.isFinger() ? std::find(waitingFingers_.begin(), waitingFingers_.end(), e.finger) != waitingFingers_.end()
                         : std::find(waitingKeys_.begin(), waitingKeys_.end(), e.key) != waitingKeys_.end();
        if (blocked || !Apply(e)) {
            if (e.isFinger())
                waitingFingers_.push_back(e.finger);
            else
                waitingKeys_.push_back(e.key);
            queue_.push_back(e);
            continue;
        }
        if (recording_) {
            InputEvent r = e;
            r.frame = world_.time().frameCount - recordStartFrame_;
            recorded_.events.push_back(r);
        }
    }
}

void Input::DispatchTo(HandlerKind kind, const Finger& finger, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Handler> h = handlers_[i];
        if (h->kind == kind && !h->removed && h->fn) h->fn(finger);
    }
}

void Input::Dispatch() {
    if (fingers_.empty()) return;
    dispatching_ = true;
    // Handlers added by a handler wait for the next frame; the list only grows at its end meanwhile.
    const std::size_t count = handlers_.size();
    for (const Finger& f : fingers_)
        if (f.down) DispatchTo(HandlerKind::Down, f, count);
    for (const Finger& f : fingers_) DispatchTo(HandlerKind::Update, f, count);
    for (const Finger& f : fingers_)
        if (f.up) DispatchTo(HandlerKind::Up, f, count);
    dispatching_ = false;
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const auto& h) { return h->removed; }),
                    handlers_.end());
}

}  // namespace engine
