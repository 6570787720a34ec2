// Builds small interface trees for the interface tests: a canvas on the test world's screen and
// rectangles under it, each spawned as soon as it is made so it is live before the next frame.
#pragma once
#include <string>

#include "engine/view/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "tests/testkit/TestKit.hpp"

namespace ui_test {

inline engine::Canvas& MakeCanvas(testkit::TestWorld& t, int screenWidth = 1080, int screenHeight = 1920) {
    engine::Screen::Of(t.world).width = screenWidth;
    engine::Screen::Of(t.world).height = screenHeight;
    engine::SceneObject& o = t.world.CreateObject("Canvas");
    auto& canvas = o.AddComponent<engine::Canvas>();
    t.world.Spawn(o);
    return canvas;
}

struct RectSpec {
    glm::vec2 anchorOffset{0.0f};
    glm::vec2 sizeOffset{100.0f};
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
};

inline engine::UiRect& MakeRect(testkit::TestWorld& t, engine::SceneObject& parent, const std::string& name,
                                const RectSpec& spec) {
    engine::SceneObject& o = t.world.CreateObject(name, &parent);
    auto& r = o.AddComponent<engine::UiRect>();
    r.anchorOffset = spec.anchorOffset;
    r.sizeOffset = spec.sizeOffset;
    r.anchorMin = spec.anchorMin;
    r.anchorMax = spec.anchorMax;
    r.pivot = spec.pivot;
    return r;
}

// A rectangle with an image, spawned.
inline engine::Image& MakeImage(testkit::TestWorld& t, engine::SceneObject& parent, const std::string& name,
                                const RectSpec& spec) {
    engine::UiRect& r = MakeRect(t, parent, name, spec);
    auto& image = r.sceneObject().AddComponent<engine::Image>();
    t.world.Spawn(r.sceneObject());
    return image;
}

}  // namespace ui_test
