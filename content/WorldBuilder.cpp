#include "content/WorldBuilder.hpp"

#include "content/Interface.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorBuilder.hpp"
#include "engine/view/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Body.hpp"
#include "engine/rope/Rope.hpp"
#include "engine/rope/RopeCursor.hpp"
#include "engine/rope/RopeExtrudedRenderer.hpp"
#include "engine/rope/RopeFixedUpdater.hpp"
#include "engine/rope/RopePathSmoother.hpp"
#include "engine/rope/RopeSolver.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/RenderTargetBrush.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/rope/RopeCollider.hpp"
#include "engine/ui/UiRect.hpp"
#include "content/BuriedGem.hpp"
#include "content/FeedbackMomentsBuilder.hpp"
#include "content/LevelRounds.hpp"
#include "content/SoundBank.hpp"
#include "content/Tuning.hpp"
#include "engine/prefs/PrefStore.hpp"
#include <algorithm>
#include "game/economy/Money.hpp"
#include "game/economy/SmoothMoveToTarget.hpp"
#include "game/flow/BlockingWall.hpp"
#include "game/flow/NextLevelSection.hpp"
#include "game/economy/MoneyArea.hpp"
#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/MoneyPlaces.hpp"
#include "game/economy/SellArea.hpp"
#include "game/economy/SellManager.hpp"
#include "game/feedback/AudioManager.hpp"
#include "game/feedback/AudioPool.hpp"
#include "game/feedback/HapticsManager.hpp"
#include "game/upgrades/CollectionItem.hpp"
#include "game/upgrades/TreasureHandler.hpp"
#include "game/upgrades/UpgradeArea.hpp"
#include "game/upgrades/UpgradeSubWindow.hpp"
#include "game/upgrades/UpgradeUIHolder.hpp"
#include "game/upgrades/UpgradesManager.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "game/vacuum/ResistanceCounter.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "game/vacuum/SandPercentage.hpp"
#include "game/vacuum/SetInteractiveShaderEffects.hpp"
#include "game/vacuum/SuctionBrush.hpp"
#include "game/vacuum/SuctionStream.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/TargetingLineRenderer.hpp"
#include "game/player/Player.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/LevelSelectionSubWindow.hpp"
#include "game/ui/TargetingArrow.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"
#include "game/vacuum/FollowRope.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/VacuumManager.hpp"
#include "game/ui/LoadingScreenWindow.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/SettingsWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/flow/HoldAndDragHint.hpp"
#include "game/flow/ReachHint.hpp"
#include "game/ui/WorldLabelKeeper.hpp"

namespace content {
namespace {

// The authoring layout of a field's cells, run on the unspawned tree so the cells are part of the level.
void BuildCells(engine::World& world, game::ColliderSpheres& spheres) {
    const float xL = spheres.upperLeftCorner->worldPosition().x, xR = spheres.bottomRightCorner->worldPosition().x;
    const float zT = spheres.upperLeftCorner->worldPosition().z, zB = spheres.bottomRightCorner->worldPosition().z;
    const float n = static_cast<float>(spheres.resolution - 1);
    for (int i = 0; i < spheres.resolution; ++i)
        for (int j = 0; j < spheres.resolution; ++j) {
            // A place of another shape's grid without sand holds no cell.
            if (!spheres.HasCell(j, i)) continue;
            engine::SceneObject& cell = spheres.sphereInstance->build(world);
            cell.transform().SetParent(&spheres.transform(), false);
            cell.transform().SetWorldPosition(
                {xL + (xR - xL) / n * static_cast<float>(j), 0.15f, zB + (zT - zB) / n * static_cast<float>(i)});
            cell.SetName(game::ColliderSpheres::CellName(j, i));
            cell.Get<game::ResistanceCounter>()->sphere =
                game::ColliderSpheres::Sphere({static_cast<float>(j), static_cast<float>(i)}, spheres.SampleColor(j, i));
        }
}

engine::PrefabPtr SandCellPrefab() {
    static const engine::PrefabPtr prefab =
        engine::MakePrefab("SandCell", [](engine::World& world) -> engine::SceneObject& {
            engine::SceneObject& o = world.CreateObject("SandCell");
            o.SetLayer(kSandLayer);
            auto& box = o.AddComponent<engine::BoxCollider>();
            box.isTrigger = true;
            box.SetSize({tuning().cellSize, 0.3f, tuning().cellSize});
            auto& rope = o.AddComponent<engine::RopeCollider>();
            rope.SetBox({tuning().cellSize, 0.3f, tuning().cellSize});
            rope.SetEnabled(false);
            o.AddComponent<game::ResistanceCounter>();
            return o;
        });
    return prefab;
}

engine::PrefabPtr MoneyStackPrefab() {
    static const engine::PrefabPtr prefab =
        engine::MakePrefab("MoneyStack", [](engine::World& world) -> engine::SceneObject& {
            engine::SceneObject& o = world.CreateObject("MoneyStack");
            auto& zone = o.AddComponent<engine::BoxCollider>();
            zone.isTrigger = true;
            zone.SetSize({1.2f, 2.0f, 1.6f});
            zone.SetCenter({0.0f, 1.0f, 0.0f});
            auto& places = o.AddComponent<game::MoneyPlaces>();
            const glm::vec3 slots[] = {{-0.25f, 0.1f, -0.4f},
                                       {0.25f, 0.1f, -0.4f},
                                       {-0.25f, 0.1f, 0.4f},
                                       {0.25f, 0.1f, 0.4f}};
            for (glm::vec3 slot : slots) {
                engine::SceneObject& place = world.CreateObject("Place", &o);
                place.transform().SetPosition(slot);
                places.places.emplace_back(&place.transform());
            }
            engine::SceneObject& effect = world.CreateObject("ClaimEffect", &o);
            auto& particles = effect.AddComponent<engine::ParticleSystem>();
            particles.playOnCreate = false;
            particles.emitRate = 0.0f;
            auto& area = o.AddComponent<game::MoneyArea>();
            area.placesController = &places;
            area.particles = &particles;
            return o;
        });
    return prefab;
}

engine::PrefabPtr MoneyBillPrefab() {
    static const engine::PrefabPtr prefab =
        engine::MakePrefab("MoneyBill", [](engine::World& world) -> engine::SceneObject& {
            engine::SceneObject& o = world.CreateObject("MoneyBill");
            o.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.12f, 0.25f});
            o.AddComponent<engine::Renderer>().material = "money_bill";
            return o;
        });
    return prefab;
}

engine::AnimatorControllerPtr WallController() {
    static const engine::AnimatorControllerPtr controller = [] {
        auto opening = engine::AnimationClipBuilder("ANM_Wall_Open")
                           .Key("", "roadBlockOpenValue", 0.0f, 0.0f)
                           .Key("", "roadBlockOpenValue", 1.0f, 1.0f)
                           .Build();
        engine::AnimatorControllerBuilder b("Wall");
        b.Flag("Open").State("Closed").State("Opening", opening);
        b.Transition("Closed", "Opening").WhenFlag("Open");
        return b.Build();
    }();
    return controller;
}

// A world label's controller: fades the label's own colour on "isShown" (a world label has no canvas
// group to fade).
engine::AnimatorControllerPtr WorldLabelController() {
    static const engine::AnimatorControllerPtr controller =
        engine::MakeShowHideController("WorldLabel",
                                       AlphaClip("ANM_Label_Show", "color.a", 0.0f, 1.0f, tuning().windowFadeSeconds),
                                       AlphaClip("ANM_Label_Hide", "color.a", 1.0f, 0.0f, tuning().windowFadeSeconds));
    return controller;
}

constexpr const char* kTreasureNames[kTreasureKinds] = {"Bicycle",   "Car",       "Football", "Robot", "Guitar",
                                                        "Megaphone", "Newspaper", "Ghost",    "Ring",  "Bow",
                                                        "Shield",    "Helmet",    "Book",     "Bone",  "Hat"};
const glm::vec3 kTreasureScales[kTreasureKinds] = {{1.2f, 0.8f, 0.4f}, {1.3f, 0.7f, 0.8f}, {0.6f, 0.6f, 0.6f},
                                                   {0.6f, 1.1f, 0.5f}, {0.4f, 1.2f, 0.2f}, {0.5f, 0.5f, 0.8f},
                                                   {0.7f, 0.1f, 0.5f}, {0.7f, 1.0f, 0.7f}, {0.4f, 0.4f, 0.1f},
                                                   {0.3f, 1.1f, 0.3f}, {0.9f, 0.9f, 0.2f}, {0.7f, 0.6f, 0.7f},
                                                   {0.6f, 0.2f, 0.8f}, {0.9f, 0.2f, 0.3f}, {0.7f, 0.5f, 0.7f}};

}  // namespace

// One model template per treasure kind: a body with an animator (the handler gives it its controller).
const std::vector<engine::PrefabPtr>& TreasureModels() {
    static const std::vector<engine::PrefabPtr> models = [] {
        std::vector<engine::PrefabPtr> out;
        for (int i = 0; i < kTreasureKinds; ++i)
            out.push_back(
                engine::MakePrefab("Treasure_" + std::to_string(i), [i](engine::World& world) -> engine::SceneObject& {
                    engine::SceneObject& model = world.CreateObject(std::string("Treasure_") + kTreasureNames[i]);
                    model.AddComponent<engine::Renderer>().material = "treasure_" + std::to_string(i);
                    model.AddComponent<engine::Animator>();
                    // Each kind has its own look: a size and a lift that suit what it is.
                    const glm::vec3 scale = kTreasureScales[i];
                    model.transform().SetScale(scale);
                    model.transform().SetPosition({0.0f, 0.1f + 0.5f * scale.y, 0.0f});
                    return model;
                }));
        return out;
    }();
    return models;
}

namespace {

// The model's controller: "Dissappear" plays the removal, whose event swaps in the end effect.
engine::AnimatorControllerPtr TreasureController() {
    static const engine::AnimatorControllerPtr controller = [] {
        auto removal = engine::AnimationClipBuilder("ANM_Treasure_Dissappear")
                           .Key("", "scale.y", 0.0f, 1.0f)
                           .Key("", "scale.y", 0.6f, 0.0f)
                           .Event(0.5f, "Action")
                           .Build();
        engine::AnimatorControllerBuilder b("Treasure");
        b.Flag("Dissappear").State("Idle").State("Dissappear", removal);
        b.Transition("Idle", "Dissappear").WhenFlag("Dissappear");
        return b.Build();
    }();
    return controller;
}

// A solid box on the ground that the character cannot cross, from (x0, z0) to (x1, z1).
void BuildFence(engine::World& world, engine::SceneObject& root, const char* name, float x0, float z0, float x1,
                float z1, float height = tuning().fenceHeight, const char* material = "fence") {
    const Tuning& t = tuning();
    engine::SceneObject& fence = world.CreateObject(name, &root);
    fence.transform().SetPosition({(x0 + x1) / 2.0f, height / 2.0f, (z0 + z1) / 2.0f});
    auto& box = fence.AddComponent<engine::BoxCollider>();
    box.SetSize({std::max(x1 - x0, t.fenceThickness), height, std::max(z1 - z0, t.fenceThickness)});
    fence.AddComponent<engine::Renderer>().material = material;
}

// The border on the edge of the station's volume, open only beside the station.
void BuildPitBorder(engine::World& world, engine::SceneObject& root, float stationX) {
    const Tuning& t = tuning();
    const glm::vec3 c = t.stationVolumeCentre, h = t.stationVolumeSize / 2.0f;
    const float x0 = c.x - h.x, x1 = c.x + h.x, z0 = c.z - h.z, z1 = c.z + h.z, th = t.fenceThickness / 2.0f;
    const float gap0 = stationX - t.pitGapWidth / 2.0f, gap1 = stationX + t.pitGapWidth / 2.0f;
    const float height = t.pitBorderHeight;
    BuildFence(world, root, "PitWest", x0 - th, z0 - th, x0 + th, z1 + th, height, "pit_border");
    BuildFence(world, root, "PitEast", x1 - th, z0 - th, x1 + th, z1 + th, height, "pit_border");
    BuildFence(world, root, "PitFar", x0 - th, z1 - th, x1 + th, z1 + th, height, "pit_border");
    BuildFence(world, root, "PitNearWest", x0 - th, z0 - th, gap0, z0 + th, height, "pit_border");
    BuildFence(world, root, "PitNearEast", gap1, z0 - th, x1 + th, z0 + th, height, "pit_border");
}

// The field's enclosure: side fences, the back fence, and the gate line with the gate's gap. The
// next field's back fence stands on this field's gate line, so each field is closed on its own
// whichever of them is switched on. The last field's gate opens into the finish area instead.
void BuildEnclosure(engine::World& world, engine::SceneObject& root, bool last) {
    const Tuning& t = tuning();
    const float w = t.fenceHalfWidth, gap = t.gateWidth / 2.0f, th = t.fenceThickness / 2.0f;
    BuildFence(world, root, "FenceWest", -w - th, t.fenceSouth, -w + th, t.fenceNorth);
    BuildFence(world, root, "FenceEast", w - th, t.fenceSouth, w + th, t.fenceNorth);
    // The back fence keeps its gap too: it is the way in from the field before.
    BuildFence(world, root, "FenceBackWest", -w - th, t.fenceSouth - th, -gap, t.fenceSouth + th);
    BuildFence(world, root, "FenceBackEast", gap, t.fenceSouth - th, w + th, t.fenceSouth + th);
    BuildFence(world, root, "FenceGateWest", -w - th, t.fenceNorth - th, -gap, t.fenceNorth + th);
    BuildFence(world, root, "FenceGateEast", gap, t.fenceNorth - th, w + th, t.fenceNorth + th);
    if (last) {
        const float far = t.fenceNorth + t.finishDepth, fw = t.finishHalfWidth;
        BuildFence(world, root, "FinishWest", -fw - th, t.fenceNorth, -fw + th, far);
        BuildFence(world, root, "FinishEast", fw - th, t.fenceNorth, fw + th, far);
        BuildFence(world, root, "FinishBack", -fw - th, far - th, fw + th, far + th);
    }
}

// The first field's back fence has no field behind it: its gap is closed too.
void CloseEntrance(engine::World& world, engine::SceneObject& root) {
    const Tuning& t = tuning();
    const float gap = t.gateWidth / 2.0f, th = t.fenceThickness / 2.0f;
    BuildFence(world, root, "FenceEntrance", -gap, t.fenceSouth - th, gap, t.fenceSouth + th);
}

engine::SceneObject& BuildTreasure(engine::World& world, engine::SceneObject& root, int kind, glm::vec3 local) {
    engine::SceneObject& o = world.CreateObject("Treasure", &root);
    o.transform().SetPosition(local);
    world.CreateObject("Glow", &o);
    engine::SceneObject& burst = world.CreateObject("EndParticles", &o);
    burst.AddComponent<engine::ParticleSystem>().emitRate = 0.0f;
    burst.SwitchOn(false);
    auto& handler = o.AddComponent<game::TreasureHandler>();
    handler.treasureType = static_cast<game::TreasureType>(kind);
    handler.treasures = TreasureModels();
    handler.animator = TreasureController();
    engine::SceneObject& pickup = world.CreateObject("Pickup", &o);
    auto& touch = pickup.AddComponent<engine::BoxCollider>();
    touch.isTrigger = true;
    touch.SetSize({1.0f, 1.5f, 1.0f});
    pickup.AddComponent<game::CollectionItem>().treasure = &handler;
    return o;
}

engine::SceneObject& MakeGem(engine::World& world, engine::SceneObject& root, glm::vec3 local) {
    engine::SceneObject& gem = world.CreateObject("Gem", &root);
    gem.transform().SetPosition(local);
    auto& touch = gem.AddComponent<engine::SphereCollider>();
    touch.isTrigger = true;
    touch.SetRadius(0.4f);
    gem.AddComponent<engine::Renderer>().material = "gem";
    gem.AddComponent<game::SmoothMoveToTarget>();
    return gem;
}

// Something hidden under one sand cell: switched off below it, with a glint on the sand above, until
// the cell is dug away.
void Bury(engine::World& world, engine::SceneObject& root, game::ColliderSpheres& spheres, const FieldLayout& field,
          engine::SceneObject& hidden, glm::vec2 at, const char* glintMaterial) {
    const std::optional<glm::ivec2> cell = field.CellAt(at);
    engine::SceneObject* over = nullptr;
    if (cell)
        for (engine::Transform* child : spheres.transform().children())
            if (child->sceneObject().name() == game::ColliderSpheres::CellName(cell->x, cell->y))
                over = &child->sceneObject();
    engine::SceneObject& holder = world.CreateObject("BuriedGem", &root);
    auto& buried = holder.AddComponent<BuriedGem>();
    buried.cell = over;
    hidden.SwitchOn(false);
    buried.gem = &hidden;
    engine::SceneObject& glint = world.CreateObject("GemGlint", &root);
    glint.transform().SetPosition({at.x, 0.35f, at.y});
    glint.AddComponent<engine::Renderer>().material = glintMaterial;
    buried.glint = &glint;
}

// The field's gems as the level lays them out, lying or buried; a time round again adds as many lying
// gems beside the first one as its dearer gate asks for more.
void BuildGems(engine::World& world, engine::SceneObject& root, game::ColliderSpheres& spheres,
               const FieldLayout& field, int repeat) {
    const Tuning& t = tuning();
    for (const GemPlace& g : field.gems) {
        engine::SceneObject& gem = MakeGem(world, root, {g.at.x, g.buried ? 0.4f : 0.5f, g.at.y});
        if (g.buried) Bury(world, root, spheres, field, gem, g.at, "gem_glint");
    }
    const glm::vec2 first = field.gems.empty() ? field.station : field.gems.front().at;
    const float side = first.x > 0.0f ? -1.0f : 1.0f;
    for (int k = 0; k < t.gatePriceGrowth * repeat; ++k) {
        const float x = first.x + side * t.repeatGemStep * static_cast<float>(k % 8 + 1);
        const float z = first.y + t.repeatGemStep * static_cast<float>(k / 8);
        MakeGem(world, root, {x, 0.5f, z});
    }
}

// The gate at the far end of a field: its charging volume, the solid collider that blocks the way until
// it is paid, a floating sign with the price, and the wall that opens.
void BuildGate(engine::World& world, engine::SceneObject& root, game::Level& level, int price) {
    const Tuning& t = tuning();
    engine::SceneObject& gateObject = world.CreateObject("NextLevelGate", &root);
    gateObject.transform().SetPosition({0.0f, 1.0f, t.gateDistance});
    auto& volume = gateObject.AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.SetSize({t.gateWidth, 3.0f, 3.0f});
    // Exactly in the gate line's gap.
    engine::SceneObject& blocker = world.CreateObject("GateBlocker", &gateObject);
    blocker.transform().SetPosition({0.0f, 0.0f, t.fenceNorth - t.gateDistance});
    auto& blocking = blocker.AddComponent<engine::BoxCollider>();
    blocking.SetSize({t.gateWidth, 3.0f, t.fenceThickness});
    engine::SceneObject& sign = world.CreateObject("FloatingSign", &gateObject);
    sign.transform().SetPosition({0.0f, 2.5f, 0.0f});
    auto& amount = sign.AddComponent<engine::Text>();
    amount.worldUnitsPerPixel = 0.01f;
    // Big enough to read from the camera as the player walks up to the gate.
    amount.fontSize = 130.0f;
    // The look draws a gem beside the price; paying the gate fades both out.
    auto& signAnimator = sign.AddComponent<engine::Animator>();
    signAnimator.controller = WorldLabelController();
    signAnimator.SetBool("isShown", true);
    sign.AddComponent<game::WorldLabelKeeper>().label = &amount;

    engine::SceneObject& wallObject = world.CreateObject("BlockingWall", &root);
    wallObject.transform().SetPosition({0.0f, 1.0f, t.fenceNorth + 0.5f});
    wallObject.AddComponent<engine::Animator>().controller = WallController();
    // The wall's own volume only marks it; the gate's blocker is what stops the player.
    auto& wallVolume = wallObject.AddComponent<engine::BoxCollider>();
    wallVolume.SetSize({t.gateWidth, 3.0f, 0.3f});
    wallVolume.isTrigger = true;
    auto& wallRenderer = wallObject.AddComponent<engine::Renderer>();
    wallRenderer.material = "road_block";
    auto& wall = wallObject.AddComponent<game::BlockingWall>();
    wall.wallRenderer = &wallRenderer;
    engine::SceneObject& stop = world.CreateObject("StopSign", &wallObject);
    stop.AddComponent<engine::SpriteRenderer>().sprite = "stop_sign";

    auto& gate = gateObject.AddComponent<game::NextLevelSection>();
    gate.defaultPricePerLevel = price;
    gate.level = &level;
    gate.floatingSign = &signAnimator;
    gate.floatingSignAmount = &amount;
    gate.colliderToIgnoreWhenCompleted = &blocking;
    gate.blockingWall = &wall;
}

// The field's treasures, lying in sight or buried under a cell until it is dug.
void BuildTreasures(engine::World& world, engine::SceneObject& root, game::ColliderSpheres& spheres,
                    const FieldLayout& field) {
    for (const TreasurePlace& item : field.treasures) {
        engine::SceneObject& treasure = BuildTreasure(world, root, item.kind, {item.at.x, 0.5f, item.at.y});
        if (item.buried) Bury(world, root, spheres, field, treasure, item.at, "treasure_glint");
    }
}

// A field's obstacles: hard rock in the sand (runs of a row joined into one block), and the posts,
// rocks and fences the level stands about. The character walks round them and the hose bends round
// them.
void BuildObstacle(engine::World& world, engine::SceneObject& root, const char* name, glm::vec2 lo, glm::vec2 hi,
                   float height, const char* material) {
    engine::SceneObject& o = world.CreateObject(name, &root);
    o.transform().SetPosition({(lo.x + hi.x) / 2.0f, height / 2.0f, (lo.y + hi.y) / 2.0f});
    const glm::vec3 size{hi.x - lo.x, height, hi.y - lo.y};
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    o.AddComponent<engine::RopeCollider>().SetBox(size);
    o.AddComponent<engine::Renderer>().material = material;
}

void BuildObstacles(engine::World& world, engine::SceneObject& root, const FieldLayout& field) {
    const Tuning& t = tuning();
    const int n = t.fieldCells;
    const float half = t.cellSize * static_cast<float>(n) / 2.0f;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n;) {
            if (field.At(j, i) != Ground::Rock) {
                ++j;
                continue;
            }
            int end = j;
            while (end < n && field.At(end, i) == Ground::Rock) ++end;
            const glm::vec2 lo{-half + t.cellSize * static_cast<float>(j), -half + t.cellSize * static_cast<float>(i)};
            const glm::vec2 hi{-half + t.cellSize * static_cast<float>(end), lo.y + t.cellSize};
            BuildObstacle(world, root, "HardRock", lo, hi, t.rockHeight, "hard_rock");
            j = end;
        }
    for (const Obstacle& o : field.obstacles) {
        switch (o.kind) {
            case Obstacle::Kind::Post:
                BuildObstacle(world, root, "Post", o.at - o.size / 2.0f, o.at + o.size / 2.0f, t.postHeight, "post");
                break;
            case Obstacle::Kind::Rock:
                BuildObstacle(world, root, "Rock", o.at - o.size / 2.0f, o.at + o.size / 2.0f, t.rockHeight, "hard_rock");
                break;
            case Obstacle::Kind::Fence: {
                const glm::vec2 th(t.fenceThickness / 2.0f);
                BuildObstacle(world, root, "Fence", glm::min(o.at, o.to) - th, glm::max(o.at, o.to) + th, t.fenceHeight,
                              "fence");
                break;
            }
        }
    }
}

// Beyond the last gate: the pad that ends the level.
void BuildFinish(engine::World& world, engine::SceneObject& root, glm::vec2 at) {
    const Tuning& t = tuning();
    engine::SceneObject& pad = world.CreateObject("FinishArea", &root);
    pad.transform().SetPosition({at.x, t.finishPadSize.y / 2.0f, at.y});
    auto& volume = pad.AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.SetSize(t.finishPadSize);
    pad.AddComponent<engine::Renderer>().material = "finish_pad";
    pad.AddComponent<FinishArea>();
    engine::SceneObject& label = world.CreateObject("FinishLabel", &pad);
    label.transform().SetPosition({0.0f, 1.5f, 0.0f});
    auto& finishText = label.AddComponent<engine::Text>();
    finishText.SetText("FINISH");
    finishText.fontSize = 130.0f;
    label.AddComponent<game::WorldLabelKeeper>().label = &finishText;
}

// The field's sand, the camera that reads its dug surface back, its progress display, its sell point
// and its hose station.
void BuildField(engine::World& world, engine::SceneObject& root, game::Level& level, const LevelLayout& layout,
                int field, int repeat, engine::SceneObject& hose) {
    const Tuning& t = tuning();
    const FieldLayout& fieldLayout = layout.fields[static_cast<std::size_t>(field)];
    const int levelIndex = level.levelIndex;
    const int kFieldCells = t.fieldCells;
    const float kCellSize = t.cellSize;
    const std::size_t scheme = static_cast<std::size_t>(PaletteIndex(layout.palette) + repeat) % t.palettes.size();
    const Palette& palette = t.palettes[scheme];
    // The camera over the sand: looking straight down, one target pixel per cell.
    engine::SceneObject& surface = world.CreateObject("SandSurfaceCamera", &root);
    surface.transform().SetPosition({0.0f, 30.0f, 0.0f});
    surface.transform().SetAngles({90.0f, 0.0f, 0.0f});
    auto& camera = surface.AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = kCellSize * static_cast<float>(kFieldCells) / 2.0f;
    auto target = std::make_shared<engine::RenderTexture>(kFieldCells, kFieldCells);
    surface.AddComponent<engine::RenderTargetBrush>().target = target;
    auto& effects = surface.AddComponent<game::SetInteractiveShaderEffects>();
    effects.rt = target;

    engine::SceneObject& sand = world.CreateObject("Sand", &root);
    sand.AddComponent<game::ColliderInitializer>().shaderEffects = &effects;
    engine::SceneObject& cells = world.CreateObject("SandCells", &sand);
    auto& spheres = cells.AddComponent<game::ColliderSpheres>();
    spheres.resolution = kFieldCells;
    spheres.sphereInstance = SandCellPrefab();
    spheres.hasCell.assign(static_cast<std::size_t>(kFieldCells * kFieldCells), false);
    for (int i = 0; i < kFieldCells; ++i)
        for (int j = 0; j < kFieldCells; ++j)
            spheres.hasCell[static_cast<std::size_t>(i * kFieldCells + j)] = fieldLayout.At(j, i) == Ground::Sand;
    const float half = kCellSize * static_cast<float>(kFieldCells - 1) / 2.0f;
    engine::SceneObject& ul = world.CreateObject("UpperLeft", &sand);
    ul.transform().SetPosition({-half, 0.0f, half});
    engine::SceneObject& br = world.CreateObject("BottomRight", &sand);
    br.transform().SetPosition({half, 0.0f, -half});
    spheres.upperLeftCorner = &ul.transform();
    spheres.bottomRightCorner = &br.transform();
    // The level's sand colour with darker streaks, one texel per cell.
    auto tex = std::make_shared<engine::Texture>(kFieldCells * 2, kFieldCells * 2);
    for (int y = 0; y < tex->height(); ++y)
        for (int x = 0; x < tex->width(); ++x) {
            float streak = 0.08f * static_cast<float>(((x * 7 + y * 3 + levelIndex * 5) / 9) % 3);
            const glm::vec3 c = palette.sand - glm::vec3(streak, streak, streak * 0.5f);
            tex->SetPixel(x, y, {c, 1.0f});
        }
    spheres.tex = tex;
    // Laid out when the level is built, as an editor would have stored it.
    BuildCells(world, spheres);

    engine::SceneObject& progressObject = world.CreateObject("SandPercentage", &root);
    progressObject.transform().SetPosition({0.0f, 0.0f, half + 2.0f});
    auto& progress = progressObject.AddComponent<game::SandPercentage>();
    progress.spheresInLevel = &spheres;
    // The label stands up beyond the far border rather than lying in the ground, and slides into the
    // free part of the screen while the field is in view, so it is never under the HUD.
    engine::SceneObject& percentageLabel = world.CreateObject("PercentageLabel", &progressObject);
    percentageLabel.transform().SetPosition({0.0f, 1.2f, 0.0f});
    progress.percentageText = &percentageLabel.AddComponent<engine::Text>();
    progress.percentageText->fontSize = 140.0f;
    auto& progressKeeper = percentageLabel.AddComponent<game::WorldLabelKeeper>();
    progressKeeper.label = progress.percentageText;
    progressKeeper.pinInside = true;
    engine::SceneObject& fill = world.CreateObject("SandFill", &progressObject);
    engine::SceneObject& fillFrom = world.CreateObject("SandFillEmpty", &progressObject);
    fillFrom.transform().SetPosition({-3.0f, 0.0f, 0.0f});
    engine::SceneObject& fillTo = world.CreateObject("SandFillFull", &progressObject);
    fillTo.transform().SetPosition({3.0f, 0.0f, 0.0f});
    fill.transform().SetPosition({-3.0f, 0.0f, 0.0f});
    progress.sandFill = &fill;
    progress.sandInitPos = &fillFrom.transform();
    progress.sandEndPos = &fillTo.transform();
    level.sandPercentage = &progress;

    // The sell point beside the station: stacks march along +x from the first one.
    engine::SceneObject& sell = world.CreateObject("SellPoint", &root);
    sell.transform().SetPosition({fieldLayout.sellPoint.x, 0.0f, fieldLayout.sellPoint.y});
    auto& manager = sell.AddComponent<game::SellManager>();
    manager.acceptedProducts = game::ProductsFlags::dirt;
    manager.values = {{game::ProductType::DIRT, fieldLayout.cellValue + repeat}};
    auto& area = sell.AddComponent<game::SellArea>();
    auto& money = sell.AddComponent<game::MoneyAreasController>();
    money.stackAreaPrefab = MoneyStackPrefab();
    money.moneyBillPrefab = MoneyBillPrefab();
    money.stackSeparation = t.stackSeparation;
    engine::SceneObject& firstStack = world.CreateObject("FirstMoneyStack", &sell);
    firstStack.transform().SetPosition(t.firstStack);
    money.firstMoneyAreaPosition = &firstStack.transform();
    money.moneysAreaParent = &sell.transform();
    engine::SceneObject& upgradeArea = world.CreateObject("UpgradeArea", &root);
    upgradeArea.transform().SetPosition({fieldLayout.upgradeArea.x, 0.0f, fieldLayout.upgradeArea.y});
    manager.upgradeArea = &upgradeArea.transform();
    auto& upgradeVolume = upgradeArea.AddComponent<engine::BoxCollider>();
    upgradeVolume.isTrigger = true;
    upgradeVolume.SetSize(glm::vec3(t.upgradeAreaSize));
    upgradeArea.AddComponent<game::UpgradeArea>();
    manager.sellArea = &area;
    manager.moneyAreasController = &money;

    // The station's volume covers the field and its sell point: leaving it drops the vacuum.
    engine::SceneObject& station = world.CreateObject("HoseStation", &root);
    station.transform().SetPosition(t.stationVolumeCentre);
    auto& volume = station.AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.SetSize(t.stationVolumeSize);
    auto& attacher = station.AddComponent<game::RopeAttacher>();
    attacher.fieldLevel = levelIndex;
    attacher.correspondingArea = &area;
    attacher.ropeChecker = hose.Get<game::RopeLengthChecker>();
    attacher.vacuumBackpack = &hose.Get<engine::Rope>()->startAttachment->sceneObject();
    level.ropeAttacher = &attacher;
    const bool last = field + 1 == static_cast<int>(layout.fields.size());
    BuildGate(world, root, level, fieldLayout.gatePrice + t.gatePriceGrowth * repeat);
    BuildGems(world, root, spheres, fieldLayout, repeat);
    BuildTreasures(world, root, spheres, fieldLayout);
    BuildObstacles(world, root, fieldLayout);
    BuildEnclosure(world, root, last);
    BuildPitBorder(world, root, fieldLayout.station.x);
    if (field == 0) CloseEntrance(world, root);
    if (last) BuildFinish(world, root, layout.finish);
    engine::SceneObject& ground = world.CreateObject("Ground", &root);
    ground.transform().SetPosition({0.0f, -0.05f, (t.fenceSouth + t.fenceNorth) / 2.0f});
    ground.AddComponent<engine::Renderer>().material = std::string("ground_") + palette.name;
}

}  // namespace

engine::SceneObject& MakeHose(engine::World& world, engine::SceneObject& field, glm::vec3 stationLocal, float length) {
    // The station end is fixed; the backpack end lies beside it until the player picks it up.
    engine::SceneObject& solverObject = world.CreateObject("HoseSolver", &field);
    solverObject.AddComponent<engine::RopeSolver>();
    solverObject.AddComponent<engine::RopeFixedUpdater>().SetEnabled(false);
    engine::SceneObject& station = world.CreateObject("HoseStationAnchor", &field);
    station.transform().SetPosition(stationLocal + glm::vec3(0.0f, 0.6f, 0.0f));
    engine::SceneObject& backpack = world.CreateObject("Backpack", &field);
    backpack.transform().SetPosition(stationLocal + glm::vec3(1.5f, 0.6f, 0.0f));
    engine::SceneObject& hose = world.CreateObject("Hose", &solverObject);
    auto& rope = hose.AddComponent<engine::Rope>();
    // Fine enough that the two elements near the character's end, 0.06 and 1.5 units of a 10-unit reach
    // along the hose, stay apart while the hose is stretched: their gap is the hose's direction.
    rope.resolution = 0.15f;
    rope.thickness = 0.08f;
    rope.initialLength = length;
    rope.startAttachment = &backpack.transform();
    rope.endAttachment = &station.transform();
    auto& cursor = hose.AddComponent<engine::RopeCursor>();
    cursor.SetCursorPlace(0.95f);
    hose.AddComponent<engine::RopePathSmoother>();
    // The tube is drawn thicker than the rope collides, so the hose reads clearly from the camera.
    hose.AddComponent<engine::RopeExtrudedRenderer>().thicknessScale = 2.5f;
    hose.AddComponent<engine::Renderer>().material = "hose";
    auto& checker = hose.AddComponent<game::RopeLengthChecker>();
    checker.rope = &rope;
    checker.cursor = &cursor;
    return hose;
}

engine::PrefabPtr LevelPrefab(const LevelLayout& layout, int field, int levelIndex, int repeat) {
    const std::string name = "Level_" + std::to_string(levelIndex);
    // The level is copied in: a template outlives whatever list it was made from.
    return engine::MakePrefab(name, [layout, field, repeat, levelIndex, name](engine::World& world) -> engine::SceneObject& {
        const Tuning& t = tuning();
        const FieldLayout& f = layout.fields[static_cast<std::size_t>(field)];
        engine::SceneObject& root = world.CreateObject(name);
        engine::SceneObject& start = world.CreateObject("PlayerStart", &root);
        start.transform().SetPosition(t.playerStart);
        engine::SceneObject& sand = world.CreateObject("SandStart", &root);
        sand.transform().SetPosition({0.0f, 0.0f, 0.0f});
        engine::SceneObject& hose = MakeHose(world, root, {f.station.x, 0.0f, f.station.y}, f.hoseLength);
        auto& level = root.AddComponent<game::Level>();
        level.levelIndex = levelIndex;
        BuildField(world, root, level, layout, field, repeat, hose);
        level.playerStartPosition = &start.transform();
        level.sandStartPoint = &sand.transform();
        return root;
    });
}

engine::PrefabPtr LevelPrefab(int levelIndex) {
    const LevelLayout& first = Roster().front();
    return LevelPrefab(first, levelIndex % static_cast<int>(first.fields.size()), levelIndex, 0);
}

namespace {

engine::AnimatorControllerPtr CharacterController() {
    static const engine::AnimatorControllerPtr controller = [] {
        engine::AnimatorControllerBuilder b("Character");
        b.Bool("Running").State("Idle").State("Run");
        b.Transition("Idle", "Run").WhenTrue("Running");
        b.Transition("Run", "Idle").WhenFalse("Running");
        return b.Build();
    }();
    return controller;
}

// Hose length and suction strength per level: the end rows are designed, the rows between are filled
// in by the vacuum at start; every row's price is designed.
void AuthorUpgradeTable(game::VacuumManager& vacuum) {
    const Tuning& t = tuning();
    auto& rows = vacuum.vacuumUpgrades;
    rows.front() = {{1.0f, 0.15f, 1.0f}, t.firstReach, t.firstBurst, 0, 1.0f, 1.0f};
    rows.back() = {{3.0f, 0.15f, 1.0f}, t.lastReach, t.lastBurst, 0, 2.0f, 1.5f};
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].levelCost = t.upgradeCosts[i];
}

// The first minute's hints on the interface: the hand under the thumb until the first drag, and the
// word that the hose-length upgrade reaches further when the hose is at its full length. Then every
// world label learns which HUD elements it keeps out from under.
void BuildGuidanceHints(engine::World& world, engine::SceneObject& ui, engine::SceneObject& hudWindow,
                        const std::vector<engine::Ref<engine::SceneObject>>& levels) {
    engine::SceneObject& drag = MakePanel(world, ui, "HoldAndDragHint");
    // Low in the middle, where a thumb rests, clear of the HUD at the top and under the character, whom
    // the follow camera keeps about a quarter of the way up the screen.
    Place(drag, {0.5f, 0.0f}, {0.0f, 170.0f}, {640.0f, 300.0f});
    engine::SceneObject& hand = MakeHolder(world, drag, "DragHand");
    Place(hand, {0.5f, 0.5f}, {0.0f, 40.0f}, {190.0f, 190.0f});
    engine::Text& dragCaption = MakeLabel(world, drag, "DragCaption");
    dragCaption.SetText("hold and drag");
    dragCaption.fontSize = 56.0f;
    dragCaption.touchable = false;
    Place(dragCaption.sceneObject(), {0.5f, 0.0f}, {0.0f, 10.0f}, {640.0f, 80.0f});
    auto& dragHint = drag.AddComponent<game::HoldAndDragHint>();
    dragHint.panel = &drag;
    dragHint.hand = hand.Get<engine::UiRect>();
    dragHint.showAfterSeconds = 2.0f * tuning().coverFadeSeconds + 1.0f;

    engine::SceneObject& reach = MakePanel(world, ui, "ReachHint");
    // Under the counters and the buttons, across the middle of the screen's top.
    Place(reach, {0.5f, 1.0f}, {0.0f, -300.0f}, {900.0f, 110.0f});
    reach.AddComponent<engine::Image>().sprite = "panel";
    reach.Get<engine::Image>()->touchable = false;
    engine::Text& reachCaption = MakeLabel(world, reach, "ReachCaption");
    reachCaption.SetText("Upgrade HOSE LENGTH to reach further");
    reachCaption.fontSize = 44.0f;
    reachCaption.touchable = false;
    reachCaption.sceneObject().Get<engine::UiRect>()->Stretch();
    reach.AddComponent<game::ReachHint>().panel = &reach;

    // The HUD hangs from the top: the counters, and the buttons with their captions.
    std::vector<engine::Ref<engine::UiRect>> hud;
    for (engine::UiRect* rect : ui.GetInChildren<engine::UiRect>(true))
        if (rect->sceneObject().name() == "TxtCurrency" || rect->sceneObject().name() == "TreasureCard")
            hud.emplace_back(rect);
    for (engine::Transform* child : hudWindow.transform().children()) {
        engine::SceneObject& button = child->sceneObject();
        if (button.name().rfind("Btn", 0) != 0) continue;
        for (engine::UiRect* rect : button.GetInChildren<engine::UiRect>(true)) hud.emplace_back(rect);
    }
    hud.emplace_back(reach.Get<engine::UiRect>());
    for (const auto& level : levels)
        if (level)
            for (game::WorldLabelKeeper* keeper : level->GetInChildren<game::WorldLabelKeeper>(true)) {
                keeper->keepOut = hud;
                keeper->showWithin = 0.9f * tuning().fieldSpacing;
            }
}

engine::PrefabPtr SuctionSpherePrefab() {
    static const engine::PrefabPtr prefab =
        engine::MakePrefab("SuctionSphere", [](engine::World& world) -> engine::SceneObject& {
            engine::SceneObject& o = world.CreateObject("SuctionSphere");
            o.AddComponent<engine::Renderer>().material = "suction_sphere";
            o.AddComponent<game::FollowRope>();
            o.transform().SetScale(glm::vec3(0.0f));
            return o;
        });
    return prefab;
}

}  // namespace

BuiltWorld BuildWorld(engine::World& world) {
    BuiltWorld built;

    engine::SceneObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();
    camera.transform().SetWorldPosition({0.0f, 18.0f, -26.0f});
    camera.transform().SetWorldAngles({40.0f, 0.0f, 0.0f});
    built.camera = &camera;

    // Sand cells meet only the suction and the hose trigger volumes; everything else walks over them.
    engine::Physics& physics = engine::Physics::Of(world);
    for (int layer = 0; layer < 32; ++layer)
        if (layer != kSuctionLayer && layer != kHoseTriggerLayer) physics.IgnoreLayerPair(kSandLayer, layer);

    // The dust and grain the suction throws up, shared by every cell.
    for (const char* name : {"DustParticles", "GrainParticles"}) {
        engine::SceneObject& effect = world.CreateObject(name);
        auto& particles = effect.AddComponent<engine::ParticleSystem>();
        particles.emitRate = 0.0f;
        particles.lifetime = 0.8f;
        particles.particleLimit = 400;
        world.Spawn(effect);
    }
    BuildEarnedPopups(world);

    // Fields first, so the roster links them; all but the first start inactive and the hose
    // stations switch neighbours on as the player moves.
    // The saved level decides which fields these are; the roster keeps earlier levels' places empty.
    const Tuning& t = tuning();
    const int round = LevelRounds::SavedRound();
    const RunPlace place = PlaceInRun(round);
    const LevelLayout& layout = Roster()[static_cast<std::size_t>(place.level)];
    for (int i = 0; i < static_cast<int>(layout.fields.size()); ++i) {
        engine::SceneObject& level =
            world.Clone(LevelPrefab(layout, i, place.firstField + i, place.repeat),
                        {0.0f, 0.0f, t.fieldSpacing * static_cast<float>(i)}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (i > 0) level.SwitchOn(false);
        built.levels.emplace_back(&level);
    }

    engine::SceneObject& line = world.CreateObject("TargetingLine");
    auto& lineRenderer = line.AddComponent<engine::LineRenderer>();
    // Gold, as the guidance arrow: it reads over grass and sand alike.
    lineRenderer.startWidth = lineRenderer.endWidth = 0.45f;
    lineRenderer.color = {1.0f, 0.80f, 0.18f, 1.0f};
    auto& targeting = line.AddComponent<game::TargetingLineRenderer>();
    targeting.lineRenderer = &lineRenderer;
    // Just above the sand's top, so the line stays in sight when it runs over the sand.
    targeting.offset = {0.0f, 0.36f, 0.0f};
    // Round the fences and through the border's gap, never through a wall.
    targeting.followWalkableWay = true;
    // Wide of the border's ends, so the ribbon never brushes a wall as it turns into the gap.
    targeting.wallClearance = 0.9f;
    line.SwitchOn(false);
    built.guidanceLine = &line;

    engine::SceneObject& managers = world.CreateObject("Managers");
    auto& gameManager = managers.AddComponent<game::GameManager>();
    gameManager.targetingLineRenderer = &targeting;
    auto& levelManager = managers.AddComponent<game::LevelManager>();
    levelManager.levels.resize(static_cast<std::size_t>(place.firstField));
    levelManager.levelsInstantiated.resize(levelManager.levels.size());
    for (auto& level : built.levels) {
        levelManager.levels.push_back(level);
        levelManager.levelsInstantiated.push_back(level);
    }
    auto& rounds = managers.AddComponent<LevelRounds>();
    rounds.round = round;
    rounds.fields = built.levels;
    for (auto& level : built.levels)
        if (auto* finish = level->FindInChildren<FinishArea>(true)) finish->rounds = &rounds;
    built.rounds = &rounds;
    built.managers = &managers;

    engine::SceneObject& ui = world.CreateObject("UI");
    ui.AddComponent<engine::Canvas>();
    auto& uiManager = ui.AddComponent<game::UIManager>();
    uiManager.sceneName = "Main";
    uiManager.gameplayWindow = &MakeHud(world, ui);
    uiManager.normalCurrencyCounter = &MakeCounter(world, ui, "NormalCurrencyCounter", game::Currency::Regular);
    uiManager.gemCurrencyCounter = &MakeCounter(world, ui, "GemCurrencyCounter", game::Currency::Premium);
    uiManager.scoreWindow = &MakeScoreWindow(world, ui, rounds);
    auto& loading = MakeWindow<game::LoadingScreenWindow>(world, ui, "LoadingScreenWindow");
    loading.slLoadingPercent =
        &world.CreateObject("LoadingSlider", &loading.sceneObject()).AddComponent<engine::Slider>();
    uiManager.loadingScreenWindow = &loading;

    // Under the cover, which hides everything while it is up.
    BuildGuidanceHints(world, ui, uiManager.gameplayWindow->sceneObject(), built.levels);

    engine::SceneObject& fade = world.CreateObject("FadeWindow", &ui);
    fade.AddComponent<engine::UiRect>().Stretch();
    auto& cover = fade.AddComponent<engine::Image>();
    // The game's deep blue, under its name in gold.
    cover.color = {0.14f, 0.18f, 0.32f, 1.0f};
    // The cover is a picture only: touches during the fade still reach the game.
    cover.touchable = false;
    auto& fadeAnimator = fade.AddComponent<engine::Animator>();
    fadeAnimator.controller = FadeController();
    auto& fadeWindow = fade.AddComponent<game::FadeWindow>();
    fadeWindow.anmtrWindow = &fadeAnimator;
    fadeWindow.image = &cover;
    fadeWindow.fadeTime = 2.0f * tuning().coverFadeSeconds;
    uiManager.fadeWindow = &fadeWindow;
    engine::Text& title = MakeLabel(world, fade, "CoverTitle");
    title.SetText("SANDSWEEP");
    title.fontSize = 170.0f;
    title.color = {1.0f, 0.80f, 0.18f, 1.0f};
    title.touchable = false;
    Place(title.sceneObject(), {0.5f, 0.5f}, {0.0f, 120.0f}, {1000.0f, 200.0f});
    fadeWindow.title = &title;
    built.interface = &ui;

    // The suction spheres and the hose trigger volumes, found by tag when the player starts.
    engine::SceneObject& spheres = world.CreateObject("SphereParent");
    spheres.SetTag("SphereParent");
    for (int i = 0; i < kSuctionSpheres; ++i) {
        engine::SceneObject& sphere = world.Clone(SuctionSpherePrefab(), &spheres.transform());
        sphere.SwitchOn(false);
    }
    engine::SceneObject& triggers = world.CreateObject("TriggerParent");
    triggers.SetTag("TriggerParent");
    for (int i = 0; i < kHoseTriggers; ++i) {
        engine::SceneObject& trigger = world.CreateObject("RopeTrigger", &triggers);
        trigger.SetTag("RopeTrigger");
        trigger.SetLayer(kHoseTriggerLayer);
        auto& volume = trigger.AddComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        volume.SetRadius(0.35f);
        trigger.AddComponent<engine::Body>().kinematic = true;
        trigger.SwitchOn(false);
    }

    engine::SceneObject& feedback = world.CreateObject("Feedback");
    engine::AudioSource* musicSource = nullptr;
    {
        content::SoundBank sounds = content::SoundBank::Build();
        auto& music = feedback.AddComponent<engine::AudioSource>();
        music.clip = MusicLoop(layout.music);
        music.loop = true;
        musicSource = &music;
        engine::SceneObject& poolObject = world.CreateObject("AudioPool", &feedback);
        auto& pool = poolObject.AddComponent<game::AudioPool>();
        pool.poolStartCount = tuning().audioPoolSize;
        pool.audioPrefab = engine::MakePrefab("AudioPlayer", [](engine::World& w) -> engine::SceneObject& {
            engine::SceneObject& o = w.CreateObject("AudioPlayer");
            auto& source = o.AddComponent<engine::AudioSource>();
            o.AddComponent<game::AudioPooledObject>().aSource = &source;
            o.SwitchOn(false);
            return o;
        });
        auto& audio = feedback.AddComponent<game::AudioManager>();
        audio.m_GlobalVolume = tuning().globalVolume;
        audio.audioPool = &pool;
        audio.audioClips = sounds.oneShots();
        for (const engine::AudioClipPtr& clip : {sounds.airSuction, sounds.sandSuction}) {
            engine::SceneObject& loopObject = world.CreateObject("Loop", &feedback);
            auto& loop = loopObject.AddComponent<engine::AudioSource>();
            loop.clip = clip;
            loop.loop = true;
            audio.audioSourcesLoopable.emplace_back(&loop);
        }
        feedback.AddComponent<game::HapticsManager>().buildHapticsEnabled = true;
        feedback.AddComponent<game::UpgradesManager>();
    }

    engine::SceneObject& player = world.CreateObject("Player");
    player.SetTag("Player");
    player.SetLayer(kPlayerLayer);
    auto& body = player.AddComponent<engine::Body>();
    body.linearDamping = t.playerDamping;
    body.locks = engine::BodyLocks::LockY;
    auto& capsule = player.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(0.4f);
    capsule.SetHeight(1.8f);
    capsule.SetCenter({0.0f, 0.9f, 0.0f});
    auto& characterAnimator = player.AddComponent<engine::Animator>();
    characterAnimator.controller = CharacterController();
    engine::SceneObject& vacuumObject = world.CreateObject("Vacuum", &player);
    auto& vacuum = vacuumObject.AddComponent<game::VacuumManager>();
    AuthorUpgradeTable(vacuum);
    engine::SceneObject& suction = world.CreateObject("InvisibleSuction", &vacuumObject);
    vacuum.ps_invisibleParticle = &suction.AddComponent<engine::ParticleSystem>();
    engine::SceneObject& cone = world.CreateObject("SuctionCone", &vacuumObject);
    cone.AddComponent<engine::ParticleSystem>();
    cone.SwitchOn(false);
    vacuum.vfxParticleSuck = &cone;
    // The suction volume in front of the nozzle: the one collider that digs sand cells.
    engine::SceneObject& suctionVolume = world.CreateObject("SuctionVolume", &player);
    suctionVolume.SetLayer(kSuctionLayer);
    suctionVolume.transform().SetPosition({0.0f, 0.15f, 1.0f});
    auto& suck = suctionVolume.AddComponent<engine::SphereCollider>();
    suck.isTrigger = true;
    suck.SetRadius(0.75f);
    suctionVolume.AddComponent<game::SuctionBrush>();
    suctionVolume.AddComponent<game::SuctionStream>();
    // What gems fly to.
    engine::SceneObject& collector = world.CreateObject("GemCollector", &player);
    collector.SetTag("GemCollector");
    collector.transform().SetPosition({0.0f, 0.8f, 0.0f});
    auto& reach = collector.AddComponent<engine::SphereCollider>();
    reach.isTrigger = true;
    reach.SetRadius(1.2f);
    engine::SceneObject& anchor = world.CreateObject("BackpackAnchor", &player);
    anchor.transform().SetPosition({0.0f, 1.2f, -0.35f});
    vacuum.backpackAnchor = &anchor.transform();
    auto& playerComponent = player.AddComponent<game::Player>();
    playerComponent.rbody = &body;
    playerComponent.characterAnmtr = &characterAnimator;
    playerComponent.vacuum = &vacuum;
    playerComponent.sphereRythm = t.sphereRythm;
    playerComponent.canMove = true;
    if (auto* first = built.levels.front()->Get<game::Level>())
        player.transform().SetWorldPosition(first->playerStartPosition->worldPosition());
    built.player = &player;

    BuildFeedbackMoments(world, built);
    for (engine::SceneObject* root : {&camera, &line, &managers, &ui, &feedback, &spheres, &triggers, &player})
        world.Spawn(*root);
    rounds.music = musicSource;
    ShowRunOnMap(round);
    // The music plays from the start, looping; the audio manager keeps its volume at the global one,
    // and the track itself is mixed quiet so the effects stand out over it.
    if (musicSource) musicSource->Play();
    return built;
}

}  // namespace content
