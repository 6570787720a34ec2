/*
 * Each late frame puts the label back at its home position, measures it on the screen and decides
 * whether it can be drawn clear of the HUD. HudBoxes supplies the covered rectangles, FreeArea
 * turns them into the one rectangle left over, and LabelBox projects the label for comparison. A
 * pinned label may be moved before the final check; the others are only enabled or disabled. The
 * HUD boxes sit in file-wide state shared by the keepers, while home_ and kept_ belong to each
 * one.
 */
#include "game/ui/WorldLabelKeeper.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/view/Camera.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/player/Player.hpp"

namespace game {

// On a 1080 by 1920 screen with the default shares, the edge is 43.2 and the gap 21.6 pixels, so
// the area first spans 43.2 to 1876.8 in height. A HUD box from 1700 to 1900 lowers the top to
// 1678.4; a box whose top lies in the lower half changes nothing.
ScreenBox WorldLabelKeeper::FreeArea(glm::vec2 screen, const std::vector<ScreenBox>& hud, float safeMargin, float hudGap) {
    const float edge = safeMargin * std::min(screen.x, screen.y);
    ScreenBox free{{edge, edge}, {screen.x - edge, screen.y - edge}};
    const float gap = hudGap * std::min(screen.x, screen.y);
    // The HUD hangs from the top of the screen: everything below its lowest element is free.
    for (const ScreenBox& b : hud)
        if (b.max.y > screen.y * 0.5f && b.min.y < free.max.y) free.max.y = std::max(free.min.y, b.min.y - gap);
    return free;
}

namespace {

// Every label of the world keeps out of the same HUD: the boxes are resolved once a frame and shared,
// as resolving an interface rectangle walks its whole chain of parents and groups.
struct SharedHudBoxes {
    const engine::World* world = nullptr;
    std::uint64_t frame = ~std::uint64_t{0};
    std::vector<const engine::UiRect*> rects;
    std::vector<ScreenBox> boxes;
};
SharedHudBoxes shared;
engine::StaticReset resetShared([] { shared = {}; });

}  // namespace

std::vector<ScreenBox> WorldLabelKeeper::HudBoxes() const {
    const std::uint64_t frame = world().time().frameCount;
    // The sizes must match before the loop may index both lists; a keeper with a different list in
    // the same frame resolves its boxes afresh.
    bool same = shared.world == &world() && shared.frame == frame && shared.rects.size() == keepOut.size();
    for (std::size_t i = 0; same && i < keepOut.size(); ++i) same = shared.rects[i] == keepOut[i].get();
    if (same) return shared.boxes;
    shared.world = &world();
    shared.frame = frame;
    shared.rects.clear();
    shared.boxes.clear();
    for (const auto& r : keepOut) {
        const engine::UiRect* rect = r.get();
        shared.rects.push_back(rect);
        // A hint or a HUD element faded out covers nothing.
        if (!rect || !rect->sceneObject().active() || engine::GroupStateOf(rect->sceneObject()).alpha <= 0.01f)
            continue;
        const auto c = engine::ResolveRect(rect->sceneObject()).Corners();
        ScreenBox b{glm::vec2(c[0]), glm::vec2(c[0])};
        for (const glm::vec3& p : c) {
            b.min = glm::min(b.min, glm::vec2(p));
            b.max = glm::max(b.max, glm::vec2(p));
        }
        shared.boxes.push_back(b);
    }
    return shared.boxes;
}

bool WorldLabelKeeper::LabelBox(ScreenBox& out) const {
    const engine::Text* text = label.get();
    engine::Camera* camera = engine::Camera::main(const_cast<engine::World&>(world()));
    if (!text || !camera) return false;
    bool first = true;
    for (const glm::vec3& corner : text->WorldCorners()) {
        const glm::vec3 s = camera->WorldToScreen(corner);
        // One corner at or before the near plane rejects the whole label; out may then hold only
        // some of the corners.
        if (s.z <= camera->nearClipPlane) return false;
        if (first) out = {glm::vec2(s), glm::vec2(s)};
        out.min = glm::min(out.min, glm::vec2(s));
        out.max = glm::max(out.max, glm::vec2(s));
        first = false;
    }
    return true;
}

void WorldLabelKeeper::OnFirstFrame() {
    home_ = transform().position();
    homeTaken_ = true;
}

void WorldLabelKeeper::OnLateFrame() {
    engine::Text* text = label.get();
    engine::Camera* camera = engine::Camera::main(world());
    if (!text || !camera) return;
    if (!homeTaken_) OnFirstFrame();
    // Without this reset each frame's slide would add to the last one and the label would drift
    // from its place.
    transform().SetPosition(home_);
    const engine::Screen& screenSize = engine::Screen::Of(world());
    const glm::vec2 screen(static_cast<float>(screenSize.width), static_cast<float>(screenSize.height));
    const ScreenBox free = FreeArea(screen, HudBoxes(), safeMargin, hudGap);
    ScreenBox box;
    bool inside = LabelBox(box);
    if (showWithin > 0.0f && Player::instance) {
        const glm::vec3 d = transform().worldPosition() - Player::instance->transform().worldPosition();
        if (glm::length(glm::vec2(d.x, d.z)) > showWithin) inside = false;
    }
    if (inside && pinInside) {
        // The smallest slide that brings the whole label into the free area.
        glm::vec2 slide(0.0f);
        for (int axis = 0; axis < 2; ++axis) {
            if (box.min[axis] < free.min[axis]) slide[axis] = free.min[axis] - box.min[axis];
            // Tested with the first slide already applied, so for a label clearly larger than the
            // free area the upper limit wins and the check at the end hides it.
            if (box.max[axis] + slide[axis] > free.max[axis]) slide[axis] = free.max[axis] - box.max[axis];
        }
        if (glm::length(slide) > maxSlide * screen.y) {
            inside = false;
        } else if (glm::length(slide) > 0.0f) {
            const glm::vec3 at = camera->WorldToScreen(transform().worldPosition());
            // The depth at.z is kept so the label moves across the view and not towards the
            // camera; the box is then measured again for the final check.
            transform().SetWorldPosition(camera->ScreenToWorld(glm::vec3(glm::vec2(at) + slide, at.z)));
            inside = LabelBox(box);
        }
    }
    if (inside) {
        // Half a pixel of rounding either way is no overlap.
        const float slack = 0.5f;
        inside = box.min.x >= free.min.x - slack && box.max.x <= free.max.x + slack &&
                 box.min.y >= free.min.y - slack && box.max.y <= free.max.y + slack;
    }
    kept_ = inside;
    text->SetEnabled(inside);
}

}  // namespace game
