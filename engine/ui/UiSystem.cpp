// Raycasts into the interface and finger presses on buttons and sliders.
// Depends on the input service and every interface element.
#include "engine/ui/UiSystem.hpp"

#include <algorithm>

#include "engine/ui/Canvas.hpp"

namespace engine {
namespace {

// By the engine's kinds: a raycast runs on every finger down and up, over every element.
bool BlocksTouches(const Component& c) {
    if (!c.isRunning()) return false;
    switch (c.engineKind()) {
        case Component::EngineKind::Image:
            return static_cast<const Image&>(c).touchable;
        case Component::EngineKind::Text:
            return static_cast<const Text&>(c).touchable;
        default:
            return false;
    }
}

// Walks one canvas in drawing order, resolving rectangles and groups on the way down.
void Collect(const SceneObject& object, const ScreenRect& rect, const GroupState& groups, glm::vec2 screenPoint,
             std::vector<Component*>& hits) {
    if (groups.blocksTouches && rect.ContainsScreenPoint(screenPoint))
        for (const auto& c : object.components())
            if (BlocksTouches(*c)) hits.push_back(c.get());
    for (const Transform* child : object.transform().children()) {
        const SceneObject& o = child->sceneObject();
        if (!o.active() || o.destroying()) continue;
        Collect(o, ChildRect(rect, o), CombineGroups(groups, o), screenPoint, hits);
    }
}

// Which button or slider a touch on this element belongs to: the nearest one up the hierarchy.
template <class F>
void NearestControl(const SceneObject& object, F&& found) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const SceneObject& o = t->sceneObject();
        Button* b = o.Get<Button>();
        Slider* s = o.Get<Slider>();
        if (b || s) {
            found(b, s);
            return;
        }
    }
}

bool BelongsTo(const Component& element, const Button& button) {
    bool mine = false;
    NearestControl(element.sceneObject(), [&](Button* b, Slider*) { mine = b == &button; });
    return mine;
}

void SlideTo(Slider& slider, glm::vec2 screenPoint) {
    const ScreenRect r = ResolveRect(slider.sceneObject());
    glm::vec2 local;
    if (!r.ScreenToLocal(screenPoint, local) || r.size().x <= 0.0f) return;
    slider.SetNormalizedValue((local.x - r.min.x) / r.size().x);
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
    Input& input = Input::Of(world);
    input.SetInterfaceQuery([this](glm::vec2 p) { return IsPointerOverInterface(p); });
    // Both services live as long as the world, so the handlers never outlive this system.
    input.OnFingerDown([this](const Finger& f) { OnDown(f); });
    input.OnFingerUpdate([this](const Finger& f) { OnUpdate(f); });
    input.OnFingerUp([this](const Finger& f) { OnUp(f); });
}

UiSystem& UiSystem::Of(World& world) {
    if (UiSystem* s = world.Service<UiSystem>()) return *s;
    return world.AddService<UiSystem>(world);
}

std::vector<Component*> UiSystem::RaycastAll(glm::vec2 screenPoint) const {
    // The world's canvases in its order, looked for again only when a component was added since.
    if (canvasesAt_ != world_.componentsAdded()) {
        canvasesAt_ = world_.componentsAdded();
        canvases_.clear();
        world_.ForEachComponent(
            [&](Component& c) {
                if (c.engineKind() == Component::EngineKind::Canvas) canvases_.emplace_back(static_cast<Canvas*>(&c));
            },
            true);
    }
    std::vector<Canvas*> roots;
    for (const Ref<Canvas>& ref : canvases_)
        if (Canvas* c = ref.get(); c && c->sceneObject().active() && !c->sceneObject().destroying() && c->isRunning() &&
                                   RootCanvasOf(c->sceneObject()) == c)
            roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Component*> hits;
    for (Canvas* c : roots) {
        const SceneObject& o = c->sceneObject();
        Collect(o, ResolveRect(o), GroupStateOf(o), screenPoint, hits);
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Component* UiSystem::Raycast(glm::vec2 screenPoint) const {
    std::vector<Component*> hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

void UiSystem::OnDown(const Finger& finger) {
    // Where the finger first touched, as for Finger::isOverGui.
    Component* hit = Raycast(finger.startScreenPosition);
    if (!hit) return;
    // The nearest control takes the touch even when it cannot be used now, as the element covers what is below.
    NearestControl(hit->sceneObject(), [&](Button* b, Slider* s) {
        if (b && b->IsInteractable()) {
            ++b->pressingFingers_;
            presses_.push_back({finger.id, b, nullptr});
        } else if (!b && s && s->IsInteractable()) {
            presses_.push_back({finger.id, nullptr, s});
            SlideTo(*s, finger.screenPosition);
        }
    });
}

void UiSystem::OnUpdate(const Finger& finger) {
    if (finger.down) return;  // the down already placed the slider
    for (const Press& p : presses_)
        if (p.finger == finger.id)
            if (Slider* s = p.slider.get(); s && s->IsInteractable()) SlideTo(*s, finger.screenPosition);
}

void UiSystem::OnUp(const Finger& finger) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.finger == finger.id; });
    if (it == presses_.end()) return;
    const Press press = *it;
    presses_.erase(it);
    Button* b = press.button.get();
    if (!b) return;
    --b->pressingFingers_;
    const Component* hit = Raycast(finger.screenPosition);
    if (hit && BelongsTo(*hit, *b)) b->Click();
}

bool IsPointerOverInterface(World& world, glm::vec2 screenPoint) {
    return UiSystem::Of(world).IsPointerOverInterface(screenPoint);
}

}  // namespace engine
