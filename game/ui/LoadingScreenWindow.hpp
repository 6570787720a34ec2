// The loading screen: a progress slider and a decorative particle system stopped when it hides.
#pragma once
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/ui/Window.hpp"

namespace game {

class LoadingScreenWindow : public Window {
public:
    engine::Ref<engine::Slider> slLoadingPercent;
    engine::Ref<engine::ParticleSystem> pSystem;

    engine::Routine IEShow() override;
    void Hide(bool animated) override;
};

}  // namespace game
