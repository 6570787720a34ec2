// The single owner of the interface windows: publishes the links through which gameplay reaches the
// HUD, the fade cover and the currency counters, survives scene loads, and runs the opening of the
// game (everything hidden behind the cover; two seconds in, the counters and HUD come in and the
// cover lifts).
#pragma once
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/core/Component.hpp"
#include "game/ui/Window.hpp"

namespace game {

class FadeWindow;
class LoadingScreenWindow;
class ScoreWindow;

class UIManager : public engine::Component {
public:
    static UIManager* instance;

    engine::Ref<LoadingScreenWindow> loadingScreenWindow;
    engine::Ref<Window> gameplayWindow;
    engine::Ref<FadeWindow> fadeWindow;
    engine::Ref<ScoreWindow> scoreWindow;
    engine::Ref<Window> normalCurrencyCounter;
    engine::Ref<Window> gemCurrencyCounter;
    std::string sceneName;

    static Window* m_gameplayWindow();
    static FadeWindow* m_fadeWindow();
    static ScoreWindow* m_scoreWindow();
    static Window* m_normalCurrencyCounter();
    static engine::Animator* MoreLevelsSign();

    void SetMoreLevelsSign(engine::Animator* sign) { moreLevelsSign = sign; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

    // How long the opening keeps the cover on.
    static constexpr float kOpeningSeconds = 2.0f;

private:
    engine::Routine IELoadNextLevel();
    engine::Ref<engine::Animator> moreLevelsSign;
};

}  // namespace game
