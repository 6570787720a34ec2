#include "content/Interface.hpp"

#include "content/SoundBank.hpp"
#include "content/Tuning.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/UIManager.hpp"

namespace content {
namespace {

// The window fades in over the dimmed world while the ribbon and the card pop up and the buttons
// follow them; it fades out with the card shrinking away. The window takes touches from the first
// moment of showing and lets them go at the first of hiding.
engine::AnimatorControllerPtr ScoreController() {
    static const engine::AnimatorControllerPtr controller = [] {
        const float fade = tuning().windowFadeSeconds;
        engine::AnimationClipBuilder show("ANM_Score_Show");
        show.Key("", "alpha", 0.0f, 0.0f).Key("", "alpha", fade, 1.0f);
        show.Key("", "blocksTouches", 0.0f, 1.0f, true).Key("", "interactable", 0.0f, 1.0f, true);
        // Each part grows from small to a little past its size and settles, one after the other.
        struct Pop {
            const char* path;
            float start, from;
        };
        for (const Pop& p : {Pop{"Ribbon", 0.0f, 0.3f}, Pop{"Card", 0.08f, 0.6f}, Pop{"BtnNext", 0.22f, 0.0f},
                             Pop{"BtnRetry", 0.3f, 0.0f}})
            for (const char* axis : {"scale.x", "scale.y"})
                show.Key(p.path, axis, 0.0f, p.from)
                    .Key(p.path, axis, p.start, p.from)
                    .Key(p.path, axis, p.start + 0.18f, 1.08f)
                    .Key(p.path, axis, p.start + 0.3f, 1.0f);
        engine::AnimationClipBuilder hide("ANM_Score_Hide");
        hide.Key("", "alpha", 0.0f, 1.0f).Key("", "alpha", fade, 0.0f);
        hide.Key("", "blocksTouches", 0.0f, 0.0f, true).Key("", "interactable", 0.0f, 0.0f, true);
        for (const char* axis : {"scale.x", "scale.y"})
            hide.Key("Card", axis, 0.0f, 1.0f).Key("Card", axis, fade, 0.85f);
        return engine::MakeShowHideController("ScoreWindow", show.Build(), hide.Build());
    }();
    return controller;
}

// One line of the summary: an icon, what it counts and the number, which the window fills in.
engine::Text& MakeStat(engine::World& world, engine::SceneObject& card, const char* name, const char* icon,
                       const char* caption, float y) {
    engine::SceneObject& line = MakeHolder(world, card, name);
    Place(line, {0.5f, 1.0f}, {0.0f, y}, {780.0f, 120.0f});
    line.AddComponent<engine::Image>().sprite = "score_line";
    Place(MakeHolder(world, line, icon), {0.0f, 0.5f}, {16.0f, 0.0f}, {96.0f, 96.0f});
    engine::Text& what = MakeCaption(world, line, "Caption", caption, 40.0f);
    what.alignment = engine::TextAlignment::Left;
    what.color = {0.80f, 0.86f, 1.0f, 1.0f};
    Place(what.sceneObject(), {0.0f, 0.5f}, {132.0f, 0.0f}, {360.0f, 60.0f});
    engine::Text& value = MakeCaption(world, line, "Value", "", 58.0f);
    value.alignment = engine::TextAlignment::Right;
    value.color = {1.0f, 0.86f, 0.30f, 1.0f};
    Place(value.sceneObject(), {1.0f, 0.5f}, {-28.0f, 0.0f}, {300.0f, 76.0f});
    return value;
}

}  // namespace

// The end of a level: Next covers the screen and starts the next level behind the cover; Retry
// covers and uncovers and leaves everything as it is.
game::ScoreWindow& MakeScoreWindow(engine::World& world, engine::SceneObject& ui, LevelRounds& rounds) {
    auto& score = MakeWindow<game::ScoreWindow>(world, ui, "ScoreWindow");
    score.anmtrWindow->controller = ScoreController();
    score.startDelay = tuning().scoreWindowDelay;
    AddBackdrop(score.sceneObject());
    // Everything is placed from the screen's middle, so a taller phone keeps it together.
    // Confetti bursts from behind the ribbon and rains down behind the card and the buttons, so it never
    // hides a number. Its pieces live in the window's own units (x right, y up), pulled down at the
    // canvas's scale, and are drawn by the window looks.
    engine::SceneObject& confetti = MakeHolder(world, score.sceneObject(), "Confetti");
    Place(confetti, {0.5f, 0.5f}, {0.0f, 470.0f}, {10.0f, 10.0f});
    auto& burst = confetti.AddComponent<engine::ParticleSystem>();
    burst.playOnCreate = false;
    burst.looping = false;
    burst.emitRate = 0.0f;
    burst.shape = engine::ParticleShape::Sphere;
    burst.shapeRadius = 40.0f;
    burst.startSpeed = {500.0f, 1500.0f};
    burst.lifetime = {2.2f, 3.2f};
    burst.startSize = {0.7f, 1.3f};
    burst.gravityScale = 130.0f;
    burst.particleLimit = 160;
    // A sequence of its own: the celebration never moves the game's random numbers.
    burst.useAutoRandomSeed = false;
    burst.randomSeed = 0xc0ffe7u;
    score.confetti = &burst;
    score.confettiCount = 140;
    engine::SceneObject& ribbon = MakeHolder(world, score.sceneObject(), "Ribbon");
    Place(ribbon, {0.5f, 0.5f}, {0.0f, 470.0f}, {860.0f, 160.0f});
    ribbon.AddComponent<engine::Image>().sprite = "score_ribbon";
    Place(MakeHolder(world, ribbon, "Stars"), {0.5f, 1.0f}, {0.0f, 150.0f}, {420.0f, 150.0f});
    engine::Text& title = MakeCaption(world, ribbon, "Title", "LEVEL COMPLETE!", 72.0f);
    title.sceneObject().Get<engine::UiRect>()->Stretch();

    engine::SceneObject& card = MakeHolder(world, score.sceneObject(), "Card");
    Place(card, {0.5f, 0.5f}, {0.0f, 90.0f}, {860.0f, 470.0f});
    card.AddComponent<engine::Image>().sprite = "panel";
    score.txtMoneyMade = &MakeStat(world, card, "MoneyMade", "IconMoney", "MONEY MADE", -32.0f);
    score.txtTreasures = &MakeStat(world, card, "Treasures", "IconTreasure", "TREASURES", -174.0f);
    score.txtTimePlayed = &MakeStat(world, card, "TimePlayed", "IconTime", "TIME", -316.0f);

    engine::Button& next = MakeTextButton(world, score.sceneObject(), "BtnNext", "NEXT", {0.0f, -320.0f});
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
    // Big and green under the summary, where the thumb goes; Retry smaller and quieter below it.
    next.sceneObject().Get<engine::UiRect>()->sizeOffset = {560.0f, 170.0f};
    if (auto* caption = next.sceneObject().FindInChildren<engine::Text>()) caption->fontSize = 68.0f;
    engine::Button& retry = MakeTextButton(world, score.sceneObject(), "BtnRetry", "RETRY", {0.0f, -530.0f});
    retry.onClick.push_back([s = engine::Ref<game::ScoreWindow>(score)] {
        if (s) s->Retry();
    });
    retry.sceneObject().Get<engine::UiRect>()->sizeOffset = {400.0f, 124.0f};
    retry.sceneObject().Get<engine::Image>()->sprite = "button_retry";
    if (auto* caption = retry.sceneObject().FindInChildren<engine::Text>()) caption->fontSize = 50.0f;

    score.fanfare = MakeLevelFanfare();
    return score;
}

}  // namespace content
