#include "game/feedback/EarnedPopups.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"

namespace game {

engine::Ref<EarnedPopups> EarnedPopups::instance;
namespace {
engine::StaticReset g_reset([] { EarnedPopups::instance = nullptr; });
}  // namespace

float EarnedPopups::RiseAt(float t, float rise) {
    const float u = std::clamp(t, 0.0f, 1.0f);
    // Quick off the ground, slowing near the top.
    return rise * (1.0f - (1.0f - u) * (1.0f - u));
}

float EarnedPopups::AlphaAt(float t) {
    const float u = std::clamp(t, 0.0f, 1.0f);
    // Fully there for most of its life, so the number is read; a half-faded number over sand looks
    // grey, so the fade is short.
    return u < 0.6f ? 1.0f : 1.0f - (u - 0.6f) / 0.4f;
}

float EarnedPopups::ScaleAt(float t) {
    const float u = std::clamp(t, 0.0f, 1.0f);
    // A small pop as it appears, and shrinking as it fades, so the fading numbers stay out of the way
    // of the fresh ones.
    if (u < 0.15f) return 0.7f + 0.5f * (u / 0.15f);
    if (u < 0.6f) return 1.2f - 0.2f * std::min(1.0f, (u - 0.15f) / 0.2f);
    return 1.0f - 0.5f * (u - 0.6f) / 0.4f;
}

void EarnedPopups::OnCreate() {
    instance = this;
    age_.assign(labels.size(), lifetime);
    start_.assign(labels.size(), glm::vec3(0.0f));
    for (const auto& label : labels)
        if (engine::Text* text = label.get()) text->sceneObject().SwitchOn(false);
}

void EarnedPopups::Show(int amount, glm::vec3 at) {
    if (labels.empty()) return;
    if (age_.size() != labels.size()) {
        age_.assign(labels.size(), lifetime);
        start_.assign(labels.size(), glm::vec3(0.0f));
    }
    const std::size_t i = next_;
    next_ = (next_ + 1) % labels.size();
    engine::Text* text = labels[i].get();
    if (!text) return;
    char caption[16];
    std::snprintf(caption, sizeof caption, "+%d", amount);
    text->SetText(caption);
    age_[i] = 0.0f;
    static constexpr float kSideSteps[] = {0.0f, -1.0f, 0.6f, -0.5f, 1.0f, -0.2f, 0.3f};
    const float side = kSideSteps[static_cast<std::size_t>(shownTotal_) % std::size(kSideSteps)] * spread;
    start_[i] = at + glm::vec3(side, lift, 0.0f);
    ++shownTotal_;
    text->sceneObject().SwitchOn(true);
    Place(i);
}

int EarnedPopups::ShownCount() const {
    int n = 0;
    for (std::size_t i = 0; i < labels.size() && i < age_.size(); ++i)
        if (age_[i] < lifetime && labels[i] && labels[i]->sceneObject().activeOwn()) ++n;
    return n;
}

void EarnedPopups::Place(std::size_t i) {
    engine::Text* text = labels[i].get();
    if (!text) return;
    const float t = lifetime > 0.0f ? age_[i] / lifetime : 1.0f;
    text->transform().SetWorldPosition(start_[i] + glm::vec3(0.0f, RiseAt(t, rise), 0.0f));
    text->transform().SetScale(glm::vec3(ScaleAt(t)));
    text->color = {tint.r, tint.g, tint.b, tint.a * AlphaAt(t)};
}

void EarnedPopups::OnFrame() {
    const float dt = world().time().frameTime();
    for (std::size_t i = 0; i < labels.size() && i < age_.size(); ++i) {
        if (age_[i] >= lifetime) continue;
        age_[i] += dt;
        if (age_[i] >= lifetime) {
            if (engine::Text* text = labels[i].get()) text->sceneObject().SwitchOn(false);
            continue;
        }
        Place(i);
    }
}

}  // namespace game
