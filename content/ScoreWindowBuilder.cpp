#include "content/Interface.hpp"

#include "content/Tuning.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/UIManager.hpp"

namespace content {

// The end of a level: Next covers the screen and starts the next level behind the cover; Retry
// covers and uncovers and leaves everything as it is.
game::ScoreWindow& MakeScoreWindow(engine::World& world, engine::SceneObject& ui, LevelRounds& rounds) {
    auto& score = MakeWindow<game::ScoreWindow>(world, ui, "ScoreWindow");
    score.startDelay = tuning().scoreWindowDelay;
    AddBackdrop(score.sceneObject());
    engine::Text& title = MakeLabel(world, score.sceneObject(), "Title");
    title.SetText("LEVEL COMPLETE!");
    title.fontSize = 64.0f;
    title.touchable = false;
    title.sceneObject().Get<engine::UiRect>()->anchorOffset = {0.0f, 220.0f};
    engine::Button& next = MakeTextButton(world, score.sceneObject(), "BtnNext", "NEXT", {0.0f, 0.0f});
    score.btnNext = &next;
    next.onClick.push_back([s = engine::Ref<game::ScoreWindow>(score), r = engine::Ref<LevelRounds>(rounds)] {
        if (!s) return;
        // Unclickable at once, so a second tap during the fade starts nothing more.
        s->CompleteLevel();
        s->Hide(true);
        game::UIManager* manager = game::UIManager::instance;
        if (!manager || !manager->fadeWindow) {
            if (r) r->StartNextRound();
            return;
        }
        manager->fadeWindow->midAction = [r] {
            if (r) r->StartNextRound();
        };
        manager->fadeWindow->Show(true);
    });
    engine::Button& retry = MakeTextButton(world, score.sceneObject(), "BtnRetry", "RETRY", {0.0f, -160.0f});
    retry.onClick.push_back([s = engine::Ref<game::ScoreWindow>(score)] {
        if (s) s->Retry();
    });
    return score;
}

}  // namespace content
