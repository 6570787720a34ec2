/*
 * Plays the game through touch input alone. Once a frame BeforeFrame first reports what has
 * changed since the last one, then runs the front of a queue of steps; when the queue is empty it
 * asks Decide for a new plan. Decide and the planners look at the world now but only queue walks,
 * lifts, taps and waits for later, so queued steps hold objects by engine::Ref and check them.
 * Planning is done in field space and turned into world space for WalkTo. A step that gets stuck
 * or times out drops the whole queue, and the marks for skipped targets, dig attempts and swept
 * lanes keep the next decision from repeating itself.
 */
#include "app/Bot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "app/WorldView.hpp"
#include "content/BuriedGem.hpp"
#include "content/LevelRounds.hpp"
#include "content/Tuning.hpp"
#include "content/WorldBuilder.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiRect.hpp"
#include "game/economy/MoneyArea.hpp"
#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/SellArea.hpp"
#include "game/economy/SellManager.hpp"
#include "game/economy/SmoothMoveToTarget.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/WalkableWay.hpp"
#include "game/flow/NextLevelSection.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/TreasureHandler.hpp"
#include "game/upgrades/UpgradeSubWindow.hpp"
#include "game/upgrades/UpgradeUIHolder.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/VacuumManager.hpp"
#include "engine/rope/Rope.hpp"

namespace app {
namespace {

// Walking and tapping use separate fingers, so a tap leaves the walk finger and fingerDown_ as
// they are.
constexpr int kWalkFinger = 0;
constexpr int kTapFinger = 1;
// How far the drag reaches from where the finger went down: well past the joystick's full tilt.
constexpr float kDragPixels = 120.0f;
// Routes outside keep this far off the station's volume, so the player never slips into it.
constexpr float kVolumeMargin = 1.0f;
// Depth of one sweep lane in field space. With 1.5, a cell at y = 4.0 falls in lane floor(4.0 /
// 1.5) = 2, which is walked along its middle at y = 3.75.
constexpr float kLaneWidth = 1.5f;
// How far a walk keeps from rock, posts and fences it goes round.
constexpr float kObstacleClearance = 0.35f;

// Drops the height, so the y of every ground point here is the z of the scene.
glm::vec2 Ground(glm::vec3 p) { return {p.x, p.z}; }

// Reads Player::instance without a check; BeforeFrame returns early while there is no player, so
// steps and planners may call this freely.
glm::vec2 PlayerAt() { return Ground(game::Player::instance->transform().worldPosition()); }

// The world point of a field-space ground point, and back.
glm::vec2 ToWorld(const game::Level& level, glm::vec2 local) {
    // Field space differs from world space by the level's position alone; a turned or scaled level
    // would not be accounted for.
    return local + Ground(level.transform().worldPosition());
}
glm::vec2 ToLocal(const game::Level& level, glm::vec2 world) {
    return world - Ground(level.transform().worldPosition());
}

// The number is a place in FieldLevels(), not a levelIndex. Out of range, including the -1
// FieldHere gives when there are no levels, answers null.
game::Level* LevelByField(int field) {
    const std::vector<game::Level*>& levels = FieldLevels();
    return field >= 0 && field < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(field)] : nullptr;
}

// The station's place on the ground, in the field's own space: where its hose is fixed.
glm::vec2 StationOf(const game::Level& level) {
    // If a link from the station to the fixed end of its rope is missing, the field's own origin
    // stands in for it.
    game::RopeAttacher* station = level.ropeAttacher.get();
    game::RopeLengthChecker* hose = station ? station->ropeChecker.get() : nullptr;
    engine::Rope* rope = hose ? hose->rope.get() : nullptr;
    if (!rope || !rope->endAttachment) return {0.0f, 0.0f};
    return ToLocal(level, Ground(rope->endAttachment->worldPosition()));
}

game::SellManager* SellerOf(game::Level& level) {
    game::RopeAttacher* station = level.ropeAttacher.get();
    game::SellArea* area = station ? station->correspondingArea.get() : nullptr;
    return area ? area->manager.get() : nullptr;
}

// Answers null until the window and its rows exist. The cast is not checked at run time, so
// upgradesSubwindow has to hold an UpgradeSubWindow.
game::UpgradeUIHolder* UpgradeRow(game::UpgradeType type) {
    game::UIManager* ui = game::UIManager::instance;
    if (!ui || !ui->gameplayWindow) return nullptr;
    auto* window = static_cast<game::UpgradeSubWindow*>(ui->gameplayWindow->upgradesSubwindow.get());
    if (!window) return nullptr;
    for (auto& row : window->upgradeHolders)
        if (row && row->upgradeType == type) return row.get();
    return nullptr;
}

// Read from the save rather than the scene, so a treasure taken in an earlier run counts too.
// Preferences must be installed.
bool Acquired(int kind) { return engine::Prefs::Get().GetInt(game::SaveManager::CollectionItemKey(kind), 0) != 0; }

// Targets are remembered by where they lie in the world: two fields hold things at the same places.
std::pair<int, int> Key(const game::Level& level, glm::vec2 local) {
    // Rounded to quarter units, so small shifts of a resting object mostly keep its key: x = 2.05
    // and x = 2.10 both give 8, while x = 2.20 gives 9.
    const glm::vec2 p = ToWorld(level, local);
    return {static_cast<int>(std::lround(p.x * 4.0f)), static_cast<int>(std::lround(p.y * 4.0f))};
}

// These are the save's own keys. Each starts with the eight letters of "Tutorial", which Watch
// cuts off for its messages, so a key added here needs the same prefix.
const char* const kTutorialOrder[] = {"TutorialSuckSand",  "TutorialMoney",  "TutorialUpgrades",
                                      "TutorialBuyLength", "TutorialBigBox", "TutorialNextLevel"};

}  // namespace

// A null out makes a silent bot: Say then prints nothing and the play is the same.
Bot::Bot(engine::World& world, std::FILE* out) : world_(world), out_(out) {}

// Searching the whole scene is done only when the list of levels differs from the one remembered;
// otherwise the references found then are filtered again. The answer lives in kept.live and is
// overwritten by the next call with the same Kept, so it must not be held on to.
template <class T>
const std::vector<T*>& Bot::Each(Kept<T>& kept, bool includeInactive) {
    const std::vector<game::Level*>& levels = FieldLevels();
    bool same = kept.found && kept.levels.size() == levels.size();
    for (std::size_t i = 0; same && i < levels.size(); ++i) same = kept.levels[i].get() == levels[i];
    if (!same) {
        kept.found = true;
        kept.levels.assign(levels.begin(), levels.end());
        kept.all.clear();
        // Inactive objects are collected too, so one that is switched on later is already known;
        // the caller's includeInactive is applied afterwards, on each call.
        for (T* t : world_.FindComponents<T>(true)) kept.all.emplace_back(t);
    }
    kept.live.clear();
    for (const engine::Ref<T>& t : kept.all)
        if (t && (includeInactive || t->sceneObject().active())) kept.live.push_back(t.get());
    return kept.live;
}

// Rock or a post the level stands in the way (not the fences and borders every field has).
bool Bot::NearObstacle() const {
    const glm::vec2 p = PlayerAt();
    std::vector<engine::Collider*> found;
    engine::Physics::Of(world_).OverlapSphere({p.x, 0.5f, p.y}, 1.2f, found, engine::Physics::kAllLayers,
                                              engine::QueryTriggers::Ignore);
    for (engine::Collider* c : found) {
        // Matched by the exact name of the object that carries the collider, so renaming such an
        // object in the level builder changes how the bot frees itself.
        const std::string& name = c->sceneObject().name();
        if (name == "HardRock" || name == "Post" || name == "Rock" || name == "Fence") return true;
    }
    return false;
}

void Bot::Say(const std::string& text) {
    if (!out_) return;
    std::fprintf(out_, "%7.1f s  %s\n", world_.time().time, text.c_str());
    // Flushed line by line, so what was said is still there if the run is cut short.
    std::fflush(out_);
}

// Answers the first field whose depth range holds the player, so the earlier one wins where ranges
// overlap; x is not looked at. A player outside every range is given the last field, which is how
// Decide comes to see a position beyond fenceNorth.
int Bot::FieldHere() const {
    const content::Tuning& t = content::tuning();
    const glm::vec2 p = PlayerAt();
    const std::vector<game::Level*>& levels = FieldLevels();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const float z = ToLocal(*levels[i], p).y;
        if (z >= t.fenceSouth - 1.0f && z < t.fenceNorth) return static_cast<int>(i);
    }
    // Beyond the last gate: the finish area belongs to the last field.
    return levels.empty() ? -1 : static_cast<int>(levels.size()) - 1;
}

// Takes a field-space point; the volume comes from the tuning and is the same in each field. The
// margin is added on all four sides, so a 10-wide volume with margin 1 reaches 6 from its centre.
// A point on the edge counts as inside.
bool Bot::InsideVolume(glm::vec2 local, int, float margin) const {
    const content::Tuning& t = content::tuning();
    const glm::vec2 c{t.stationVolumeCentre.x, t.stationVolumeCentre.z};
    const glm::vec2 h = glm::vec2(t.stationVolumeSize.x, t.stationVolumeSize.z) / 2.0f + glm::vec2(margin);
    return std::abs(local.x - c.x) <= h.x && std::abs(local.y - c.y) <= h.y;
}

// Waypoints in field space from one point to another: straight within the station's volume or outside
// it, round the volume's corners outside, and through the border's gap between the two.
std::vector<glm::vec2> Bot::Route(glm::vec2 from, glm::vec2 to, int field) const {
    // Dijkstra's shortest path over eight nodes: start, goal, four corners around the volume and
    // one point on each side of the gap. The result leaves out the start and ends with the goal.
    const content::Tuning& t = content::tuning();
    const glm::vec2 c{t.stationVolumeCentre.x, t.stationVolumeCentre.z};
    const glm::vec2 h = glm::vec2(t.stationVolumeSize.x, t.stationVolumeSize.z) / 2.0f;
    // The side and south lines lie 3.5 and 2.75 off the volume, more than kVolumeMargin, so the
    // legs along them pass the clear test. The side lines are measured from x = 0, so they count
    // on the volume being centred near it.
    const float rx = h.x + 3.5f, south = c.y - h.y - 2.75f, north = t.gateDistance - 1.0f;
    game::Level* level = LevelByField(field);
    // The gap is taken to lie level with the hose's fixed end in x.
    const float gapX = level ? StationOf(*level).x : 0.0f;
    std::vector<glm::vec2> nodes = {from,        to,           {-rx, south},  {rx, south},
                                    {rx, north}, {-rx, north}, {gapX, south}, {gapX, c.y - h.y + 2.0f}};
    // Positions in the list above; reordering the nodes means changing these, and also the 0 for
    // the start and the 1 for the goal used below.
    const std::size_t gapOut = 6, gapIn = 7;
    auto inside = [&](glm::vec2 p) { return InsideVolume(p, field, 0.0f); };
    // Looks at points at most about a quarter unit apart, leaving out those less than 0.8 from
    // either end. A leg of 4 units has 16 parts and is tested from 1.0 to 3.0; a leg shorter than
    // 1.6 has nothing left to test and always counts as clear.
    auto clear = [&](glm::vec2 a, glm::vec2 b) {
        const float length = glm::distance(a, b);
        const int samples = std::max(2, static_cast<int>(length / 0.25f));
        for (int i = 0; i <= samples; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(samples);
            // The ends may lie close by the border: a gem beside it is still walked to straight.
            if (length * std::min(f, 1.0f - f) < 0.8f) continue;
            if (InsideVolume(a + (b - a) * f, field, kVolumeMargin)) return false;
        }
        return true;
    };
    // The pair of gap points is the only link between inside and outside, so a route that changes
    // sides has to use the gap. Two points inside need no test, since a straight line between them
    // stays in the box.
    auto linked = [&](std::size_t a, std::size_t b) {
        if ((a == gapOut && b == gapIn) || (a == gapIn && b == gapOut)) return true;
        const bool ia = a == gapIn || (a != gapOut && inside(nodes[a]));
        const bool ib = b == gapIn || (b != gapOut && inside(nodes[b]));
        if (ia != ib) return false;
        return ia || clear(nodes[a], nodes[b]);
    };
    const std::size_t n = nodes.size();
    std::vector<float> dist(n, std::numeric_limits<float>::infinity());
    std::vector<std::size_t> prev(n, n);
    std::vector<bool> done(n, false);
    dist[0] = 0.0f;
    for (std::size_t round = 0; round < n; ++round) {
        // Takes the nearest node not yet settled; u stays n when all are settled, and an infinite
        // distance means the rest cannot be reached.
        std::size_t u = n;
        for (std::size_t i = 0; i < n; ++i)
            if (!done[i] && (u == n || dist[i] < dist[u])) u = i;
        if (u == n || std::isinf(dist[u])) break;
        done[u] = true;
        for (std::size_t v = 0; v < n; ++v)
            if (!done[v] && linked(u, v)) {
                const float d = dist[u] + glm::distance(nodes[u], nodes[v]);
                if (d < dist[v]) {
                    dist[v] = d;
                    prev[v] = u;
                }
            }
    }
    std::vector<glm::vec2> path;
    if (std::isinf(dist[1])) return {to};  // no way round: straight, and let the stuck watch decide
    // Follows prev back from the goal and stops at the start, which is left out because the player
    // already stands there.
    for (std::size_t v = 1; v != 0; v = prev[v]) path.push_back(nodes[v]);
    std::reverse(path.begin(), path.end());
    return path;
}

// Queues a walk to a world-space point. Callers chain several of these, and each begins where the
// one before it ended.
void Bot::WalkTo(glm::vec2 goal, float tolerance, const std::string& why) {
    Step s;
    s.name = why.empty() ? "walk" : why;
    // A goal 20 units off gets 8 + 12 = 20 seconds. The distance is taken when the walk is queued,
    // not when it starts, so later legs of a plan are measured from where the player stands now.
    s.timeout = 8.0 + 0.6 * static_cast<double>(glm::distance(goal, PlayerAt()));
    // The way round what stands between (hard rock, posts, fences), found when the walk starts: the
    // corners to head for in turn, the goal last.
    auto corners = std::make_shared<std::vector<glm::vec2>>();
    // The step runs once a frame, so its plan is kept outside the lambda, where one call can leave
    // it for the next.
    auto planned = std::make_shared<bool>(false);
    s.run = [this, goal, tolerance, corners, planned]() {
        if (!*planned) {
            *planned = true;
            // Planned on the first run and not when queued, because earlier steps will have moved
            // the player by then.
            const glm::vec2 from = PlayerAt();
            const auto walls = game::WalkableWay::WallsAround(world_, from, goal, 4.0f);
            if (game::WalkableWay::Crosses(walls, from, goal, kObstacleClearance)) {
                std::vector<glm::vec2> way = game::WalkableWay::Find(walls, from, goal, kObstacleClearance);
                // The first and last points are the start and the goal; only the corners between
                // them are kept, so a way of two points adds none.
                if (way.size() > 2) corners->assign(way.begin() + 1, way.end() - 1);
            }
        }
        // Corners are passed loosely, within 0.5, and several may go at once; the caller's
        // tolerance applies to the goal alone.
        while (!corners->empty() && glm::distance(corners->front(), PlayerAt()) < 0.5f)
            corners->erase(corners->begin());
        const glm::vec2 next = corners->empty() ? goal : corners->front();
        const glm::vec2 d = next - PlayerAt();
        // The finger stays down on arrival, so a following walk carries on without a stop. Plans
        // that need the player to stand still queue a Lift after the walk.
        if (corners->empty() && glm::length(d) < tolerance) return true;
        // The first frame only puts the finger down; the drag starts with the next one. Ground x
        // and z serve directly as the drag's screen x and y. The length check keeps normalize from
        // dividing by zero when the player is exactly on the point.
        if (!fingerDown_) {
            input_->FingerDown(kWalkFinger, origin_);
            fingerDown_ = true;
        } else if (glm::length(d) > 1e-4f) {
            input_->FingerMove(kWalkFinger, origin_ + glm::normalize(d) * kDragPixels);
        }
        return false;
    };
    steps_.push_back(std::move(s));
}

// Queued like any other step, so the finger goes up only once the walks before it are done. With
// the finger already up it does nothing.
void Bot::Lift() {
    Step s;
    s.name = "lift";
    s.run = [this]() {
        if (fingerDown_) input_->FingerUp(kWalkFinger, origin_);
        fingerDown_ = false;
        return true;
    };
    steps_.push_back(std::move(s));
}

// The condition is asked once a frame. Running out of time is treated as failure by BeforeFrame:
// the steps behind this one are dropped as well and the next decision starts afresh.
void Bot::WaitFor(const std::string& name, std::function<bool()> done, double timeout) {
    Step s;
    s.name = name;
    s.timeout = timeout;
    s.run = std::move(done);
    steps_.push_back(std::move(s));
}

// The target is passed over once these steps end, whether they reach it or are given up: one that
// cannot be reached (behind rock, on a ledge of the hose) is not tried again and again.
void Bot::SkipAfter(std::pair<int, int> key) {
    // The key is noted twice: in giveUp_ for BeforeFrame to use if the plan is dropped, and in a
    // last step that runs if the plan reaches its end.
    giveUp_.push_back(key);
    Then([this, key] { skipped_.insert(key); });
}

// Finishes in a single call, so the step after it can start in the same frame.
void Bot::Then(std::function<void()> action) {
    Step s;
    s.name = "then";
    s.run = [action = std::move(action)]() {
        action();
        return true;
    };
    steps_.push_back(std::move(s));
}

// Queues nothing for a null element. The constness is cast away only to build the Ref, which lets
// the tap end quietly if the element is gone by the time it runs.
void Bot::TapElement(const engine::SceneObject* element) {
    if (!element) return;
    engine::Ref<engine::SceneObject> ref(const_cast<engine::SceneObject*>(element));
    auto phase = std::make_shared<int>(0);
    Step s;
    s.name = "tap";
    s.run = [this, ref, phase]() {
        if (!ref) return true;
        const auto corners = engine::ResolveRect(*ref).Corners();
        // Corners 0 and 2 lie opposite each other, so their midpoint is the centre. It is worked
        // out again on each call, in case the element is moving.
        const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) / 2.0f;
        if (*phase == 0) input_->FingerDown(kTapFinger, centre);
        if (*phase == 1) input_->FingerUp(kTapFinger, centre);
        // Takes three frames: down, up, and one more before it reports done. Each false ends the
        // bot's turn for that frame, so down and up are never sent together.
        return ++*phase > 2;
    };
    steps_.push_back(std::move(s));
}

// Compares the world with what was seen last frame and reports the differences. Starting marks
// such as -1 mean "not looked at yet" and keep progress from an older save from being told as new.
// It queues no steps.
void Bot::Watch() {
    game::RopeLengthChecker* hose = CarriedHose();
    game::Level* holding = hose ? hose->GetInParent<game::Level>() : nullptr;
    const int held = holding ? holding->levelIndex : -1;
    if (held != heldField_) {
        if (held >= 0)
            Say("picked up the hose in field " + std::to_string(held));
        else if (heldField_ >= 0)
            Say("dropped the hose of field " + std::to_string(heldField_));
        heldField_ = held;
    }
    const int here = FieldHere();
    if (here != fieldSeen_) {
        if (fieldSeen_ >= 0 && here >= 0) Say("entered field " + std::to_string(here));
        fieldSeen_ = here;
    }
    engine::PrefStore& store = engine::Prefs::Get();
    if (tutorialSeen_.empty()) tutorialSeen_.assign(std::size(kTutorialOrder), -1);
    for (std::size_t i = 0; i < std::size(kTutorialOrder); ++i) {
        const int v = store.GetInt(kTutorialOrder[i], 0);
        // The step's name is printed without its prefix, so "TutorialMoney" gives "Money". A mark
        // of -1 means this is the first look, so the step was done before the run.
        if (v == 1 && tutorialSeen_[i] != 1)
            Say(std::string("guidance step ") + (kTutorialOrder[i] + 8) +
                (tutorialSeen_[i] < 0 ? " was done already" : " done"));
        tutorialSeen_[i] = v;
    }
    if (treasureSeen_.empty()) treasureSeen_.assign(content::kTreasureKinds, -1);
    for (int i = 0; i < content::kTreasureKinds; ++i) {
        const int v = Acquired(i) ? 1 : 0;
        // Only a change from 0 to 1 is told; a treasure already owned at the first look goes from
        // -1 to 1 in silence.
        if (v == 1 && treasureSeen_[static_cast<std::size_t>(i)] == 0)
            Say("picked up treasure " + std::to_string(i) + " (" + std::to_string(TreasuresCollected()) + " of " +
                std::to_string(content::kTreasureKinds) + ")");
        treasureSeen_[static_cast<std::size_t>(i)] = v;
    }
    const int gems = Gems();
    if (gemsSeen_ >= 0 && gems > gemsSeen_) Say("picked up a gem (" + std::to_string(gems) + " gems)");
    gemsSeen_ = gems;
    const std::vector<game::Level*>& levels = FieldLevels();
    // Has to be read before the resize below, after which the list is no longer empty and gates
    // opened in an earlier run would be told as newly opened.
    const bool firstLook = gateSeen_.empty();
    gateSeen_.resize(levels.size(), false);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        game::NextLevelSection* gate = GateOf(*levels[i]);
        const bool paid = gate && gate->isComplete();
        if (paid && !gateSeen_[i] && firstLook)
            Say("the gate of field " + std::to_string(levels[i]->levelIndex) + " was open already");
        else if (paid && !gateSeen_[i])
            Say("the gate of field " + std::to_string(levels[i]->levelIndex) + " is open (" + std::to_string(gems) +
                " gems left)");
        gateSeen_[i] = paid;
    }
    if (game::VacuumManager* vacuum = game::VacuumManager::instance) {
        if (held >= 0 && heldField_ == held) {
            if (lengthSeen_ >= 0 && vacuum->VacuumLength() > lengthSeen_)
                Say("bought hose length level " + std::to_string(vacuum->VacuumLength()) + " in field " +
                    std::to_string(held));
            if (strengthSeen_ >= 0 && vacuum->VacuumStrength() > strengthSeen_)
                Say("bought suction strength level " + std::to_string(vacuum->VacuumStrength()) + " in field " +
                    std::to_string(held));
            lengthSeen_ = vacuum->VacuumLength();
            strengthSeen_ = vacuum->VacuumStrength();
        } else {
            // With no hose held the marks are forgotten, so the levels read at the next pick-up
            // are not taken for purchases.
            lengthSeen_ = strengthSeen_ = -1;
        }
    }
}

// Called before each frame, with the input the steps then write to. The order matters: Watch still
// reports after the bot has finished, and the finish is noticed before another step can run.
void Bot::BeforeFrame(engine::Input& input) {
    input_ = &input;
    now_ = world_.time().time;
    game::Player* player = game::Player::instance;
    if (!player || !engine::Prefs::IsInstalled()) return;
    Watch();
    if (finished_) return;
    if (LevelFinished()) {
        finished_ = true;
        if (fingerDown_) input.FingerUp(kWalkFinger, origin_);
        fingerDown_ = false;
        Say("finished the level (" + std::to_string(TreasuresCollected()) + " treasures, " + std::to_string(Gems()) +
            " gems, " + std::to_string(Money()) + " money)");
        return;
    }
    // Until the opening is over the character cannot be steered.
    if (!player->canMove) return;

    // Several quick steps may finish in one frame; a step that moves the finger ends the frame's turn.
    for (int guard = 0; guard < 16; ++guard) {
        // The guard on the loop bounds the work when plan after plan ends at once. Keys in giveUp_
        // belong to one plan, so they are cleared before Decide fills them again.
        if (steps_.empty()) {
            giveUp_.clear();
            Decide();
        }
        if (steps_.empty()) return;
        Step& s = steps_.front();
        // A negative start marks a step that has not run yet. Its timeout and the stuck watch
        // count from its first turn, in game time, not from when it was queued.
        if (s.started < 0) {
            s.started = now_;
            lastProgress_ = now_;
            lastPosition_ = PlayerAt();
        }
        // Step names are more than labels: these three are left out of the stuck watch, and "back
        // off" is looked for below. Once a Lift has cleared fingerDown_, a wait can only time out,
        // never count as stuck.
        const bool walking = s.name != "lift" && s.name != "then" && s.name != "tap" && fingerDown_;
        // Progress is any move of more than half a unit from the last mark, in whatever direction,
        // so a detour counts. Three seconds without one means stuck.
        if (walking && glm::distance(PlayerAt(), lastPosition_) > 0.5f) {
            lastPosition_ = PlayerAt();
            lastProgress_ = now_;
        }
        const bool stuck = walking && now_ - lastProgress_ > 3.0;
        if (s.run()) {
            steps_.erase(steps_.begin());
            continue;
        }
        // The whole queue goes, not just this step, since the later ones count on this one having
        // got where it was going.
        if (stuck || now_ - s.started > s.timeout) {
            // Whatever this was for is given up for now; the next decision looks at the world afresh.
            if (fingerDown_) input.FingerUp(kWalkFinger, origin_);
            fingerDown_ = false;
            steps_.clear();
            for (const auto& key : giveUp_) skipped_.insert(key);
            giveUp_.clear();
            // Held back on an over-stretched hose, the way out is back along it; pressed against rock
            // on the way back, the way out is to one side first, each time the other side.
            sideStep_ = stuck && s.name == "back off" && NearObstacle();
            // Only a walk that stopped moving while a hose is held leads to backing off; a plain
            // timeout does not.
            backOff_ = stuck && CarriedHose() != nullptr;
        }
        return;
    }
}

// Chooses one plan, and the order is the policy: finish, loot outside the volume, a gate that can
// be paid, the hose, getting unstuck, loose loot, digging, then earning and upgrading, with the
// gate as the last resort. It runs with an empty queue, and a planner that answers false has
// queued nothing, so the next choice is tried.
void Bot::Decide() {
    const int field = FieldHere();
    game::Level* level = LevelByField(field);
    if (!level) return;
    const content::Tuning& t = content::tuning();
    const glm::vec2 here = ToLocal(*level, PlayerAt());
    const bool pastGate = here.y >= t.fenceNorth;
    if (pastGate) {
        PlanFinish(field);
        return;
    }
    // Comes before the hose is fetched, because leaving the station's volume drops it again.
    if (PlanOutside(field)) return;
    game::NextLevelSection* gate = GateOf(*level);
    if (gate && (gate->isComplete() || Gems() >= gate->RemainingAmountToPay())) {
        // The next field comes on only while a neighbouring hose is held: pick this one up first.
        game::Level* next = LevelByField(field + 1);
        // PlanHose answers false once this field's hose is held, so the plan falls through to the
        // gate then instead of fetching it for ever.
        if (next && !next->sceneObject().active() && PlanHose(field)) return;
        PlanGate(field);
        return;
    }
    if (PlanHose(field)) return;

    game::RopeLengthChecker* hose = CarriedHose();
    game::VacuumManager* vacuum = game::VacuumManager::instance;
    // Nothing is queued in this case, and the question is put again next frame.
    if (!hose || !vacuum || !level->ropeAttacher) return;
    // Reach is measured from where the hose leaves the station, not from the middle of its area.
    const glm::vec2 station = StationOf(*level);
    const float reach = game::RopeLengthChecker::maxDistance;
    const int lengthLevel = vacuum->VacuumLength();
    // A longer hose or another field brings new ground within reach, so lanes and dig attempts
    // start over. Targets in skipped_ stay skipped.
    if (lengthLevel != lastReachLevel_ || field != lastSweepField_) {
        lastReachLevel_ = lengthLevel;
        lastSweepField_ = field;
        sweptLanes_.clear();
        attempts_.clear();
    }
    // The margin is taken off the reach: with a reach of 10, a gem asked for with margin 2 must
    // lie within 8 of the station.
    auto reachable = [&](glm::vec2 local, float margin) { return glm::distance(local, station) <= reach - margin; };
    // Both flags are set when a retreat gets stuck. The side step goes first and leaves backOff_
    // set, so the decision after it tries the hose's path again.
    if (sideStep_) {
        sideStep_ = false;
        const glm::vec2 toStation = station - here;
        // The direction to the station turned a quarter: (3, 4) gives (-0.8, 0.6). Almost on top
        // of the station there is no direction to turn, so the x axis is used.
        const glm::vec2 across =
            glm::length(toStation) > 0.1f ? glm::normalize(glm::vec2(-toStation.y, toStation.x)) : glm::vec2(1, 0);
        sideSign_ = -sideSign_;
        WalkTo(ToWorld(*level, here + across * (2.5f * sideSign_)), 0.6f, "step aside");
        // The second leg goes 2 units towards the station from the side point, to get past the
        // obstacle. The tiny offset keeps normalize from being given a zero vector.
        WalkTo(ToWorld(*level, here + across * (2.5f * sideSign_) + glm::normalize(toStation + glm::vec2(1e-4f)) * 2.0f),
               0.6f, "step aside");
        return;
    }
    if (backOff_) {
        backOff_ = false;
        // Along the hose, which may not lie straight back to the station.
        const glm::vec2 a = Ground(hose->PathWorldPosition(0.0f)), b = Ground(hose->PathWorldPosition(1.0f));
        // The player holds one end, so the end of the path farther away is taken as the station's.
        const bool fromStation = glm::distance(a, PlayerAt()) > glm::distance(b, PlayerAt());
        // Back along the hose the whole way it lies, so one caught on rock or a post unwinds, where a
        // straight line to the station would run into what it is caught on. The points are read now,
        // while the hose still lies round it.
        const float length = std::max(hose->rope ? hose->rope->CurrentLength() : 10.0f, 1.0f);
        if (!NearObstacle()) {
            // Nothing to be caught on: a good way back along it is enough.
            glm::vec2 back = Ground(hose->PathWorldPosition(fromStation ? 0.7f : 0.3f));
            // The point 30% back from the player's end may be almost underfoot on a short or
            // bunched-up hose; the station is used instead, so that the walk really moves the
            // player.
            if (glm::distance(back, PlayerAt()) < 1.0f) back = ToWorld(*level, station);
            WalkTo(back, 0.6f, "back off");
            return;
        }
        // Points every 1.5 units from the player's end. A 6-unit hose gives 1.5, 3.0 and 4.5, or
        // fractions 0.25, 0.5 and 0.75, turned round when the path starts at the station. At 2.5
        // units or less nothing is queued, and as backOff_ is already cleared the next decision
        // moves on.
        for (float along = 1.5f; along < length - 1.0f; along += 1.5f) {
            const float f = along / length;
            WalkTo(Ground(hose->PathWorldPosition(fromStation ? 1.0f - f : f)), 0.7f, "back off");
        }
        return;
    }

    // What lies on the sand within reach: treasures and gems already dug out.
    glm::vec2 best{0.0f};
    // Infinity means nothing found. Treasures and gems share this mark, so the nearer of the two
    // kinds wins.
    float bestDistance = std::numeric_limits<float>::infinity();
    for (game::TreasureHandler* treasure : Each(treasures_, true)) {
        if (treasure->GetInParent<game::Level>() != level || Acquired(static_cast<int>(treasure->treasureType)))
            continue;
        const glm::vec2 p = ToLocal(*level, Ground(treasure->transform().worldPosition()));
        if (!InsideVolume(p, field, 0.0f) || !reachable(p, 1.0f) || skipped_.count(Key(*level, p))) continue;
        if (const float d = glm::distance(p, here); d < bestDistance) bestDistance = d, best = p;
    }
    // Only active gems are asked for, and one already following its target is left out, as it
    // needs no walk.
    for (game::SmoothMoveToTarget* gem : Each(movers_, false)) {
        if (gem->sceneObject().name() != "Gem" || gem->isFollowingTarget || gem->GetInParent<game::Level>() != level)
            continue;
        const glm::vec2 p = ToLocal(*level, Ground(gem->transform().worldPosition()));
        if (!InsideVolume(p, field, 0.0f) || !reachable(p, 0.8f) || skipped_.count(Key(*level, p))) continue;
        if (const float d = glm::distance(p, here); d < bestDistance) bestDistance = d, best = p;
    }
    if (std::isfinite(bestDistance)) {
        WalkTo(ToWorld(*level, best), 0.4f, "pick up");
        SkipAfter(Key(*level, best));
        return;
    }

    // The buried gems: nearest first, standing just short so the nozzle is over the cell.
    content::BuriedGem* dig = nullptr;
    glm::vec2 digAt{0.0f};
    bool outOfReach = false;
    bestDistance = std::numeric_limits<float>::infinity();
    for (content::BuriedGem* buried : Each(buried_, true)) {
        if (buried->uncovered() || buried->GetInParent<game::Level>() != level || !buried->gem) continue;
        const glm::vec2 p = ToLocal(*level, Ground(buried->gem->transform().worldPosition()));
        // Remembered rather than just passed over: a gem beyond the hose is a reason to buy length
        // further down.
        if (!reachable(p, 2.0f)) {
            outOfReach = true;
            continue;
        }
        // A place not tried yet starts at 0 here. After three tries the gem is left alone until
        // the attempts are cleared.
        if (attempts_[Key(*level, p)] >= 3) continue;
        if (const float d = glm::distance(p, here); d < bestDistance) bestDistance = d, dig = buried, digAt = p;
    }
    if (dig) {
        // Towards the gem from the station's side, stopping just short, so the nozzle in front of the
        // character ends up over its cell.
        glm::vec2 away = glm::length(digAt - station) > 0.1f ? glm::normalize(digAt - station) : glm::vec2(0, 1);
        // A gem that did not come out is tried again from the side.
        const int attempt = attempts_[Key(*level, digAt)]++;
        // With the gem straight ahead, away = (0, 1), the first try stands 0.9 before it in y, the
        // second 0.9 to the lower-x side and the third 0.9 to the higher-x side.
        if (attempt % 3 == 1) away = glm::vec2(away.y, -away.x);
        if (attempt % 3 == 2) away = glm::vec2(-away.y, away.x);
        const glm::vec2 approach = digAt - away * 2.2f;
        const glm::vec2 stand = digAt - away * 0.9f;
        engine::Ref<content::BuriedGem> ref(dig);
        // When already close to the standing point, the player first goes back to 2.2 from the
        // gem, so the last stretch is walked towards it and the nozzle points the right way.
        if (glm::distance(here, approach) > 0.5f && glm::distance(here, stand) < 1.6f)
            WalkTo(ToWorld(*level, approach), 0.3f, "dig");
        WalkTo(ToWorld(*level, stand), 0.25f, "dig");
        // The finger is lifted so the player stays put while the sand is drawn off. If the gem is
        // not out within three seconds the plan is dropped; the attempt is already counted, so the
        // next try comes from another side.
        Lift();
        WaitFor(
            "dig out", [ref] { return !ref || ref->uncovered(); }, 3.0);
        return;
    }

    const bool canGrow = lengthLevel + 1 < game::VacuumManager::maxUpgradeLevel;
    game::NextLevelSection* gateHere = GateOf(*level);
    // A gate that is open or can be paid was dealt with further up, so at this point the test
    // holds whenever the field has a gate.
    const bool short_ = gateHere && !gateHere->isComplete() && Gems() < gateHere->RemainingAmountToPay();
    if ((outOfReach || short_) && canGrow) {
        int bills = 0;
        if (game::SellManager* seller = SellerOf(*level))
            if (game::MoneyAreasController* money = seller->moneyAreasController.get())
                for (auto& stack : money->moneyAreas)
                    if (stack) bills += static_cast<int>(stack->moneyInThisStack.size());
        game::SellManager* seller = SellerOf(*level);
        // Every bill is reckoned at the first listed value, and at 1 or more. With 20 money, 6
        // bills worth 5 and a cost of 50, 20 + 30 just covers it and the player goes to buy.
        const int worth = seller && !seller->values.empty() ? std::max(seller->values.front().value, 1) : 1;
        const int cost = game::VacuumManager::GetLengthCostAtLevel(lengthLevel + 1);
        const bool guidanceReady = game::SaveManager::IsTutorialDone(game::Tutorial::SuckSand);
        if (guidanceReady && Money() + bills * worth >= cost) {
            PlanClaimAndBuy(field);
            return;
        }
        // Sweeping comes while the money does not yet cover the next length, or the guidance step
        // is still open. Once no lane is left, whatever bills lie about are claimed even if they
        // fall short.
        if (PlanSweep(field, station, reach)) return;
        if (bills > 0) {
            PlanClaimAndBuy(field);
            return;
        }
    }
    // Nothing more to win here: on to the gate with what there is.
    PlanGate(field);
}

// Treasures and gems of this field outside the station's volume, nearest first, round the volume.
bool Bot::PlanOutside(int field) {
    // Used without a null check, as in the other planners: Decide has already made sure the field
    // has a level.
    game::Level* level = LevelByField(field);
    const content::Tuning& t = content::tuning();
    const glm::vec2 here = ToLocal(*level, PlayerAt());
    glm::vec2 best{0.0f};
    float bestDistance = std::numeric_limits<float>::infinity();
    auto consider = [&](glm::vec2 p) {
        if (InsideVolume(p, field, 0.2f) || p.y >= t.fenceNorth || skipped_.count(Key(*level, p))) return;
        if (const float d = glm::distance(p, here); d < bestDistance) bestDistance = d, best = p;
    };
    for (game::TreasureHandler* treasure : Each(treasures_, true))
        if (treasure->GetInParent<game::Level>() == level && !Acquired(static_cast<int>(treasure->treasureType)))
            consider(ToLocal(*level, Ground(treasure->transform().worldPosition())));
    for (game::SmoothMoveToTarget* gem : Each(movers_, false))
        if (gem->sceneObject().name() == "Gem" && !gem->isFollowingTarget && gem->GetInParent<game::Level>() == level)
            consider(ToLocal(*level, Ground(gem->transform().worldPosition())));
    if (!std::isfinite(bestDistance)) return false;
    // Each waypoint becomes its own walk, so each gets its own timeout and its own look for
    // obstacles.
    for (glm::vec2 p : Route(here, best, field)) WalkTo(ToWorld(*level, p), 0.5f, "round");
    SkipAfter(Key(*level, best));
    return true;
}

bool Bot::PlanHose(int field) {
    game::Level* level = LevelByField(field);
    game::RopeLengthChecker* hose = CarriedHose();
    // False means this field's hose is already in hand and there is nothing to do; another field's
    // hose does not count.
    if (hose && hose->GetInParent<game::Level>() == level) return false;
    const content::Tuning& t = content::tuning();
    const glm::vec2 here = ToLocal(*level, PlayerAt());
    // Two units inside the volume's south edge, level with the station: the same point Route uses
    // for the inner side of the gap.
    const glm::vec2 inside{StationOf(*level).x, t.stationVolumeCentre.z - t.stationVolumeSize.z / 2.0f + 2.0f};
    for (glm::vec2 p : Route(here, inside, field)) WalkTo(ToWorld(*level, p), 0.5f, "to the station");
    engine::Ref<game::Level> ref(level);
    WaitFor(
        "hose",
        [ref] {
            game::RopeLengthChecker* h = CarriedHose();
            return ref && h && h->GetInParent<game::Level>() == ref.get();
        },
        3.0);
    return true;
}

// The money is claimed stack by stack before the upgrade area is visited, since what can be bought
// depends on it. The goals come straight from transforms and are already in world space.
void Bot::PlanClaimAndBuy(int field) {
    game::Level* level = LevelByField(field);
    game::SellManager* seller = SellerOf(*level);
    if (!seller) return;
    if (game::MoneyAreasController* money = seller->moneyAreasController.get())
        for (auto& stack : money->moneyAreas) {
            if (!stack || stack->moneyInThisStack.empty()) continue;
            engine::Ref<game::MoneyArea> ref(stack.get());
            WalkTo(Ground(stack->transform().worldPosition()), 0.4f, "claim");
            Lift();
            // A stack that has been destroyed counts as claimed. If one is not emptied within ten
            // seconds the plan ends there, purchases included.
            WaitFor(
                "claimed", [ref] { return !ref || ref->moneyInThisStack.empty(); }, 10.0);
        }
    if (!seller->upgradeArea) return;
    WalkTo(Ground(seller->upgradeArea->worldPosition()), 0.4f, "upgrade area");
    Lift();
    // Length comes first, so it has first call on the money.
    const game::UpgradeType kinds[] = {game::UpgradeType::VACUUM_LENGTH, game::UpgradeType::VACUUM_STRENGTH};
    for (game::UpgradeType type : kinds) {
        game::UpgradeUIHolder* row = UpgradeRow(type);
        if (!row || !row->btnUpgrade) continue;
        engine::Ref<engine::Button> button(row->btnUpgrade.get());
        // The window fades in first; a row that stays dimmed is not affordable and is left alone.
        WaitFor(
            "window", [button] { return !button || button->IsInteractable(); }, 1.5);
        // Whether to tap is decided when this step runs, because the button's state is not known
        // while the plan is being made.
        Step s;
        s.name = "then";
        s.run = [this, button] {
            if (button && button->IsInteractable()) {
                // TapElement and WaitFor can only append, so the steps already waiting are taken
                // out, the tap and its wait are queued, and the rest go back behind them. The
                // first entry is this running step; it has to stay, as BeforeFrame removes it
                // afterwards.
                std::vector<Step> rest(std::make_move_iterator(steps_.begin() + 1),
                                       std::make_move_iterator(steps_.end()));
                steps_.erase(steps_.begin() + 1, steps_.end());
                TapElement(&button->sceneObject());
                WaitFor(
                    "bought", [] { return false; }, 0.3);
                for (Step& r : rest) steps_.push_back(std::move(r));
            }
            return true;
        };
        steps_.push_back(std::move(s));
    }
}

// One lane of the sand within reach: the row with the most cells left, walked end to end.
bool Bot::PlanSweep(int field, glm::vec2 station, float reach) {
    game::Level* level = LevelByField(field);
    // Without sand there is no lane to walk, and false lets Decide go on to its next choice.
    game::ColliderSpheres* sand = SandOf(*level);
    if (!sand) return false;
    struct Lane {
        int count = 0;
        // Starting from opposite infinities lets the first cell set both ends.
        float minX = std::numeric_limits<float>::infinity();
        float maxX = -std::numeric_limits<float>::infinity();
        float z = 0.0f;
    };
    std::map<int, Lane> lanes;
    for (engine::Transform* cell : sand->transform().children()) {
        // Only cells whose own active flag is set count as sand that is left.
        if (!cell->sceneObject().activeOwn()) continue;
        const glm::vec2 p = ToLocal(*level, Ground(cell->worldPosition()));
        if (glm::distance(p, station) > reach - 1.0f) continue;
        // Rounds down rather than towards zero, so y = -0.5 falls in lane -1 and does not share
        // lane 0 with y = 0.5.
        const int lane = static_cast<int>(std::floor(p.y / kLaneWidth));
        if (sweptLanes_.count(lane)) continue;
        Lane& l = lanes[lane];
        ++l.count;
        l.minX = std::min(l.minX, p.x);
        l.maxX = std::max(l.maxX, p.x);
        l.z = (static_cast<float>(lane) + 0.5f) * kLaneWidth;
    }
    const glm::vec2 here = ToLocal(*level, PlayerAt());
    int bestLane = 0;
    float bestScore = -1.0f;
    for (const auto& [index, lane] : lanes) {
        // Fewer than four cells are not worth a walk.
        if (lane.count < 4) continue;
        // Cells left, weighed against how far off the lane is: 20 cells 5 units away score 20 / 2
        // = 10 and lose to 12 cells right here.
        const float score = static_cast<float>(lane.count) / (1.0f + 0.2f * std::abs(lane.z - here.y));
        if (score > bestScore) bestScore = score, bestLane = index;
    }
    // Every real score is above zero, so the starting -1 still being there means no lane
    // qualified.
    if (bestScore < 0) return false;
    const Lane& lane = lanes[bestLane];
    // Marked when planned, not when finished, so a lane whose walk is given up is not chosen again
    // until the marks are cleared.
    sweptLanes_.insert(bestLane);
    // The walk stays 0.3 inside the outermost cells at both ends, and the swap starts it from the
    // nearer end.
    glm::vec2 a{lane.minX + 0.3f, lane.z}, b{lane.maxX - 0.3f, lane.z};
    if (glm::distance(here, b) < glm::distance(here, a)) std::swap(a, b);
    WalkTo(ToWorld(*level, a), 0.5f, "sweep");
    WalkTo(ToWorld(*level, b), 0.5f, "sweep");
    return true;
}

// Out of the station's volume (which drops the hose), round to the gate, and through once it is paid.
bool Bot::PlanGate(int field) {
    game::Level* level = LevelByField(field);
    const content::Tuning& t = content::tuning();
    const glm::vec2 here = ToLocal(*level, PlayerAt());
    // Half a unit short of the gate, where the player waits while it is paid.
    const glm::vec2 gate{0.0f, t.gateDistance - 0.5f};
    for (glm::vec2 p : Route(here, gate, field)) WalkTo(ToWorld(*level, p), 0.5f, "to the gate");
    Lift();
    engine::Ref<game::Level> ref(level);
    // A gate or level that no longer exists counts as open. After 20 seconds without it opening,
    // the plan is dropped and the walk through is never started.
    WaitFor(
        "gate",
        [ref] {
            game::NextLevelSection* g = ref ? GateOf(*ref) : nullptr;
            return !g || g->isComplete();
        },
        20.0);
    // Two units past the north fence, beyond the depth range FieldHere gives this field, so the
    // next decision is made for the far side.
    WalkTo(ToWorld(*level, {0.0f, t.fenceNorth + 2.0f}), 0.6f, "through the gate");
    return true;
}

// Reached only beyond the last gate. Treasures lying there are fetched one per decision, and the
// pad comes last because stepping on it ends the level.
void Bot::PlanFinish(int field) {
    game::Level* level = LevelByField(field);
    const content::Tuning& t = content::tuning();
    const glm::vec2 here = ToLocal(*level, PlayerAt());
    const content::FinishArea* finish = level->FindInChildren<content::FinishArea>(true);
    // Without a finish area in the level, a point 7 units past the fence is headed for instead.
    const glm::vec2 pad =
        finish ? ToLocal(*level, Ground(finish->transform().worldPosition())) : glm::vec2(0.0f, t.fenceNorth + 7.0f);
    glm::vec2 best{0.0f};
    float bestDistance = std::numeric_limits<float>::infinity();
    for (game::TreasureHandler* treasure : Each(treasures_, true)) {
        if (treasure->GetInParent<game::Level>() != level || Acquired(static_cast<int>(treasure->treasureType)))
            continue;
        const glm::vec2 p = ToLocal(*level, Ground(treasure->transform().worldPosition()));
        if (p.y < t.fenceNorth || skipped_.count(Key(*level, p))) continue;
        if (const float d = glm::distance(p, here); d < bestDistance) bestDistance = d, best = p;
    }
    if (std::isfinite(bestDistance)) {
        // Round the pad, which would end the level on the way.
        const float side = t.finishPadSize.x / 2.0f + 2.0f;
        // Needed when the pad may lie between player and treasure and the player is in line with
        // it. The detour first moves sideways at the same depth, to the treasure's side: with the
        // pad at x = 0 and 4 wide, side is 4, so a treasure at x = -3 sends the player to x = -4.
        if (here.y < pad.y + t.finishPadSize.z && best.y > pad.y - t.finishPadSize.z && std::abs(here.x - pad.x) < side)
            WalkTo(ToWorld(*level, {best.x < pad.x ? pad.x - side : pad.x + side, here.y}), 0.4f, "round the pad");
        WalkTo(ToWorld(*level, best), 0.4f, "pick up");
        SkipAfter(Key(*level, best));
        return;
    }
    WalkTo(ToWorld(*level, pad), 0.5f, "finish");
    Lift();
    // Normally BeforeFrame notices the finish first and stops the bot; if five seconds pass
    // without it, the plan is dropped and made again.
    WaitFor(
        "score", [] { return LevelFinished(); }, 5.0);
}

}  // namespace app
