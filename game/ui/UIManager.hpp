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

class CurrencyCounter;
class FadeWindow;
class GameplayWindow;
class LoadingScreenWindow;
class ScoreWindow;

class UIManager : public engine::Component {
public:
    static UIManager* instance;

    engine::Ref<LoadingScreenWindow> loadingScreenWindow;
    engine::Ref<GameplayWindow> gameplayWindow;
    engine::Ref<FadeWindow> fadeWindow;
    engine::Ref<ScoreWindow> scoreWindow;
    engine::Ref<CurrencyCounter> normalCurrencyCounter;
    engine::Ref<CurrencyCounter> gemCurrencyCounter;
    std::string sceneName;

    static GameplayWindow* m_gameplayWindow();
    static FadeWindow* m_fadeWindow();
    static ScoreWindow* m_scoreWindow();
    static CurrencyCounter* m_normalCurrencyCounter();
    static engine::Animator* MoreLevelsSign();

    void SetMoreLevelsSign(engine::Animator* sign) { moreLevelsSign = sign; }

    // The windows of play coming in: both counters and the HUD, as the opening brings them. A level
    // started behind the cover calls it too, since the score window took the counters away with it.
    void ShowPlayWindows();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnRemoved() override;

    // How long the opening keeps the cover on.
    static constexpr float kOpeningSeconds = 2.0f;

private:
    engine::Routine IELoadNextLevel();
    engine::Ref<engine::Animator> moreLevelsSign;
};

}  // namespace game
