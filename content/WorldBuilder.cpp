#include "content/WorldBuilder.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorBuilder.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/TargetingLineRenderer.hpp"
#include "game/player/Player.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/LoadingScreenWindow.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/UIManager.hpp"

namespace content {
namespace {

constexpr float kWindowFadeSeconds = 0.25f;
constexpr float kCoverFadeSeconds = 0.5f;

engine::AnimationClipPtr AlphaClip(const char* name, const char* property, float from, float to, float seconds) {
    return engine::AnimationClipBuilder(name).Key("", property, 0.0f, from).Key("", property, seconds, to).Build();
}

// A window object: a canvas group the controller fades, and the controller on "isShown".
template <class W>
W& MakeWindow(engine::World& world, engine::SceneObject& parent, const char* name) {
    engine::SceneObject& o = world.CreateObject(name, &parent);
    o.AddComponent<engine::CanvasGroup>().alpha = 0.0f;
    auto& animator = o.AddComponent<engine::Animator>();
    animator.controller = WindowController();
    W& window = o.AddComponent<W>();
    window.anmtrWindow = &animator;
    return window;
}

}  // namespace

engine::AnimatorControllerPtr WindowController() {
    static const engine::AnimatorControllerPtr controller = engine::MakeShowHideController(
        "Window", AlphaClip("ANM_Window_Show", "alpha", 0.0f, 1.0f, kWindowFadeSeconds),
        AlphaClip("ANM_Window_Hide", "alpha", 1.0f, 0.0f, kWindowFadeSeconds));
    return controller;
}

engine::AnimatorControllerPtr FadeController() {
    static const engine::AnimatorControllerPtr controller = [] {
        auto in = AlphaClip("ANM_Fade_In", "color.a", 0.0f, 1.0f, kCoverFadeSeconds);
        auto out = AlphaClip("ANM_Fade_Out", "color.a", 1.0f, 0.0f, kCoverFadeSeconds);
        engine::AnimatorControllerBuilder b("Fade");
        b.Bool("isShown");
        b.State("ANM_Fade_Shown", engine::HoldEndPose(*in, "ANM_Fade_Shown"));
        b.State("ANM_Fade_Hidden", engine::HoldEndPose(*out, "ANM_Fade_Hidden"));
        b.State("ANM_Fade_In", in);
        b.State("ANM_Fade_Out", out);
        b.Transition("ANM_Fade_Hidden", "ANM_Fade_In").WhenTrue("isShown");
        b.Transition("ANM_Fade_Out", "ANM_Fade_In").WhenTrue("isShown");
        b.Transition("ANM_Fade_Shown", "ANM_Fade_Out").WhenFalse("isShown");
        b.Transition("ANM_Fade_In", "ANM_Fade_Out").WhenFalse("isShown");
        b.Transition("ANM_Fade_In", "ANM_Fade_Shown").ExitTime(1.0f);
        b.Transition("ANM_Fade_Out", "ANM_Fade_Hidden").ExitTime(1.0f);
        return b.Build();
    }();
    return controller;
}

engine::PrefabPtr LevelPrefab(int levelIndex) {
    return engine::MakePrefab("Level_" + std::to_string(levelIndex), [levelIndex](engine::World& world) -> engine::SceneObject& {
        engine::SceneObject& root = world.CreateObject("Level_" + std::to_string(levelIndex));
        engine::SceneObject& start = world.CreateObject("PlayerStart", &root);
        start.transform().SetLocalPosition({0.0f, 0.0f, -15.0f});
        engine::SceneObject& sand = world.CreateObject("SandStart", &root);
        sand.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
        auto& level = root.AddComponent<game::Level>();
        level.levelIndex = levelIndex;
        level.playerStartPosition = &start.transform();
        level.sandStartPoint = &sand.transform();
        return root;
    });
}

BuiltWorld BuildWorld(engine::World& world) {
    BuiltWorld built;

    engine::SceneObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();
    camera.transform().SetPosition({0.0f, 18.0f, -26.0f});
    camera.transform().SetEulerAngles({40.0f, 0.0f, 0.0f});
    built.camera = &camera;

    // Fields first, so the roster links them; all but the first start inactive and the hose
    // stations switch neighbours on as the player moves.
    for (int i = 0; i < kLevelCount; ++i) {
        engine::SceneObject& level = world.Clone(LevelPrefab(i), {0.0f, 0.0f, kFieldSpacing * static_cast<float>(i)},
                                                 glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (i > 0) level.SetActive(false);
        built.levels.emplace_back(&level);
    }

    engine::SceneObject& line = world.CreateObject("TargetingLine");
    auto& lineRenderer = line.AddComponent<engine::LineRenderer>();
    lineRenderer.startWidth = lineRenderer.endWidth = 0.3f;
    auto& targeting = line.AddComponent<game::TargetingLineRenderer>();
    targeting.lineRenderer = &lineRenderer;
    targeting.offset = {0.0f, 0.05f, 0.0f};
    line.SetActive(false);
    built.guidanceLine = &line;

    engine::SceneObject& managers = world.CreateObject("Managers");
    auto& gameManager = managers.AddComponent<game::GameManager>();
    gameManager.targetingLineRenderer = &targeting;
    auto& levelManager = managers.AddComponent<game::LevelManager>();
    for (auto& level : built.levels) {
        levelManager.levels.push_back(level);
        levelManager.levelsInstantiated.push_back(level);
    }
    built.managers = &managers;

    engine::SceneObject& ui = world.CreateObject("UI");
    ui.AddComponent<engine::Canvas>();
    auto& uiManager = ui.AddComponent<game::UIManager>();
    uiManager.sceneName = "Main";
    uiManager.gameplayWindow = &MakeWindow<game::Window>(world, ui, "GameplayWindow");
    uiManager.normalCurrencyCounter = &MakeWindow<game::Window>(world, ui, "NormalCurrencyCounter");
    uiManager.gemCurrencyCounter = &MakeWindow<game::Window>(world, ui, "GemCurrencyCounter");
    auto& score = MakeWindow<game::ScoreWindow>(world, ui, "ScoreWindow");
    engine::SceneObject& next = world.CreateObject("BtnNext", &score.sceneObject());
    score.btnNext = &next.AddComponent<engine::Button>();
    uiManager.scoreWindow = &score;
    auto& loading = MakeWindow<game::LoadingScreenWindow>(world, ui, "LoadingScreenWindow");
    loading.slLoadingPercent = &world.CreateObject("LoadingSlider", &loading.sceneObject()).AddComponent<engine::Slider>();
    uiManager.loadingScreenWindow = &loading;

    engine::SceneObject& fade = world.CreateObject("FadeWindow", &ui);
    auto& cover = fade.AddComponent<engine::Image>();
    cover.color = {0.0f, 0.0f, 0.0f, 1.0f};
    auto& fadeAnimator = fade.AddComponent<engine::Animator>();
    fadeAnimator.controller = FadeController();
    auto& fadeWindow = fade.AddComponent<game::FadeWindow>();
    fadeWindow.anmtrWindow = &fadeAnimator;
    fadeWindow.image = &cover;
    fadeWindow.fadeTime = 2.0f * kCoverFadeSeconds;
    uiManager.fadeWindow = &fadeWindow;
    built.interface = &ui;

    engine::SceneObject& player = world.CreateObject("Player");
    player.SetTag("Player");
    player.AddComponent<game::Player>();
    if (auto* first = built.levels.front()->GetComponent<game::Level>())
        player.transform().SetPosition(first->playerStartPosition->position());
    built.player = &player;

    for (engine::SceneObject* root : {&camera, &line, &managers, &ui, &player}) world.Spawn(*root);
    return built;
}

}  // namespace content
