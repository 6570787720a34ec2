// The upgrade window and the score window in a real window, opened as a player opens them: the
// character is steered by mouse drags into the first field's upgrade area, and the finish pad's own
// hook ends the level; the buttons are pressed by mouse taps where they are drawn. Each window must
// be drawn over the world, read what it should, and go away again.
//
// With SANDSWEEP_WINDOW_PICTURES set to a folder, the two windows are also saved there as they look
// (window-upgrade.png, window-score.png) for the README.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/LevelRounds.hpp"
#include "tests/testkit/Layout.hpp"
#include "content/Tuning.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/UpgradeSubWindow.hpp"
#include "game/upgrades/UpgradeUIHolder.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "game/vacuum/VacuumManager.hpp"
#include "tests/window/WindowSession.hpp"
#include "tests/window/XvfbServer.hpp"

namespace {

using namespace windowtest;

const engine::Text* TextNamed(const engine::SceneObject& root, const std::string& name) {
    for (engine::Transform* child : root.transform().children()) {
        const engine::SceneObject& o = child->sceneObject();
        if (o.name() == name)
            if (const auto* text = o.Get<engine::Text>()) return text;
        if (const engine::Text* found = TextNamed(o, name)) return found;
    }
    return nullptr;
}

std::string TextOf(const engine::SceneObject& root, const std::string& name) {
    const engine::Text* text = TextNamed(root, name);
    return text ? text->text : "<no " + name + ">";
}

const engine::SceneObject* ChildNamed(const engine::SceneObject& parent, const std::string& name) {
    for (engine::Transform* child : parent.transform().children())
        if (child->sceneObject().name() == name) return &child->sceneObject();
    return nullptr;
}

// An element's rectangle in window pixels, y down from the top as the picture and the mouse have it.
struct Box {
    int x0, y0, x1, y1;
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
Box BoxOf(const engine::SceneObject& o) {
    const auto c = engine::ResolveRect(o).Corners();
    float xs[2] = {c[0].x, c[0].x}, ys[2] = {c[0].y, c[0].y};
    for (const auto& p : c) {
        xs[0] = std::min(xs[0], p.x), xs[1] = std::max(xs[1], p.x);
        ys[0] = std::min(ys[0], p.y), ys[1] = std::max(ys[1], p.y);
    }
    auto px = [](float v) { return static_cast<int>(std::lround(v)); };
    return {std::max(px(xs[0]), 0), std::max(kHeight - px(ys[1]), 0), std::min(px(xs[1]), kWidth),
            std::min(kHeight - px(ys[0]), kHeight)};
}

// The share of the box's pixels that differ clearly between two pictures.
double ChangedShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, const Box& box) {
    int changed = 0, all = 0;
    for (int y = box.y0; y < box.y1; y += 2)
        for (int x = box.x0; x < box.x1; x += 2, ++all) {
            const Rgb p = At(a, x, y), q = At(b, x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40) ++changed;
        }
    return all ? static_cast<double>(changed) / all : 0.0;
}

int WarningRedPixels(const std::vector<std::uint8_t>& p, const Box& box) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const Rgb c = At(p, x, y);
            if (c.r > 180 && c.g < 110 && c.b < 110) ++n;
        }
    return n;
}

glm::vec2 Ground(glm::vec3 p) { return {p.x, p.z}; }

// Frames of the game in the window without drawing them, for the stretches whose picture is not
// looked at: drawing on the software renderer is most of a frame's time.
void Unseen(Session& s, int frames) {
    for (int i = 0; i < frames; ++i) {
        s.running = s.host->PumpEvents() && s.running;
        s.world->Frame(1.0f / 70.0f);
    }
}

// One finger held down in the lower half of the window, steering the character towards a point of the
// ground as a player does, until `arrived` holds; then lifted. Answers whether it arrived in time.
template <class F>
bool SteerTo(Session& s, glm::vec2 target, F&& arrived, int maxFrames = 700) {
    const int downX = kWidth / 2, downY = kHeight * 3 / 4;
    PushMouse(SDL_MOUSEBUTTONDOWN, downX, downY);
    Unseen(s, 1);
    bool done = false;
    for (int i = 0; i < maxFrames && !done; ++i) {
        const glm::vec2 from = Ground(game::Player::instance->transform().worldPosition());
        glm::vec2 d = target - from;
        // Slower close to the point, so the character stops on it rather than running past.
        const float speed = std::clamp(glm::length(d) * 60.0f, 40.0f, 120.0f);
        if (glm::length(d) > 1e-3f) d = glm::normalize(d) * speed;
        // The drag's right is the world's x, its up the world's z; the mouse's y grows downwards.
        PushMouse(SDL_MOUSEMOTION, downX + static_cast<int>(d.x), downY - static_cast<int>(d.y));
        Unseen(s, 1);
        done = arrived();
    }
    PushMouse(SDL_MOUSEBUTTONUP, downX, downY);
    Unseen(s, 1);
    const glm::vec2 at = Ground(game::Player::instance->transform().worldPosition());
    if (!done)
        ADD_FAILURE() << "steering to (" << target.x << ", " << target.y << ") ended at (" << at.x << ", " << at.y << ")";
    return done;
}

bool Near(glm::vec2 target, float within) {
    return glm::length(Ground(game::Player::instance->transform().worldPosition()) - target) < within;
}

TEST(UpgradeAndScoreWindows, WalkingIntoTheUpgradeAreaOpensTheRowsAndATapBuysWhatTheyOffer) {
    START_XVFB_OR_SKIP(server);
    Session s;
    // Money for one level of hose length, and field 0's suction already a level up: its next level is
    // dearer than the balance, so the window opens with one row to buy and one out of reach.
    const int lengthCost = 30, strengthCost = 80;
    s.store.SetInt("RegularCurrency", 50);
    s.store.SetInt("0_VACUUM_STRENGTH", 1);
    ASSERT_TRUE(s.Open());
    // The character may move once the opening has let it go.
    Unseen(s, 145);

    // From just outside the gap in the station's border, in through it (taking the hose) and on to the
    // upgrade area.
    const content::Tuning& t = content::tuning();
    const float nearSide = t.stationVolumeCentre.z - t.stationVolumeSize.z / 2.0f;
    const content::FieldLayout& field = testkit::ShippedField(0);
    const glm::vec2 outside{field.station.x, nearSide - 1.5f}, inside{field.station.x, nearSide + 1.5f};
    game::Player::instance->transform().SetWorldPosition({outside.x, 0.0f, outside.y});
    Unseen(s, 2);
    game::VacuumManager* vacuum = game::Player::instance->vacuum.get();
    ASSERT_EQ(vacuum->ropeLengthChecker.get(), nullptr) << "no hose before the gap";
    ASSERT_TRUE(SteerTo(s, inside, [&] { return vacuum->ropeLengthChecker.get() != nullptr; }))
        << "the hose is taken in the border's gap";
    auto* window = game::UpgradeSubWindow::Current();
    ASSERT_NE(window, nullptr);
    // The hose in hand, a few steps from the upgrade area (still inside the station's volume), and in.
    const glm::vec2 area = field.upgradeArea, approach = area + glm::vec2(t.upgradeAreaSize, 0.0f);
    game::Player::instance->transform().SetWorldPosition({approach.x, 0.0f, approach.y});
    Unseen(s, 2);
    ASSERT_FALSE(window->isShown());
    ASSERT_NE(vacuum->ropeLengthChecker.get(), nullptr);
    ASSERT_TRUE(SteerTo(s, area, [&] { return window->isShown() && Near(area, 0.8f); }));
    // The panel comes in after the window, and settles.
    Unseen(s, 50);
    s.Frames(2);

    game::UpgradeUIHolder& length = *window->upgradeHolders.at(0);
    game::UpgradeUIHolder& strength = *window->upgradeHolders.at(1);
    const engine::SceneObject& holder = window->holderAnmtr->sceneObject();
    const auto shown = s.Pixels();
    s.Draw(false);
    const auto world = s.Pixels();
    SavePicture(shown, "window-upgrade.png");
    EXPECT_GT(ChangedShare(shown, world, BoxOf(holder)), 0.8) << "the panel is not drawn over the world";

    struct RowCase {
        game::UpgradeUIHolder* row;
        const char *title, *current, *next, *cost;
        bool affordable;
    };
    const RowCase rows[] = {
        {&length, "HOSE LENGTH", "1", "2", "30", true},
        {&strength, "SUCTION STRENGTH", "2", "3", "80", false},
    };
    for (const RowCase& c : rows) {
        SCOPED_TRACE(c.title);
        const engine::SceneObject& row = c.row->sceneObject();
        EXPECT_EQ(TextOf(row, "Title"), c.title);
        EXPECT_EQ(c.row->txtCurrentLevel->text, c.current);
        EXPECT_EQ(c.row->txtNextLevel->text, c.next);
        EXPECT_EQ(TextOf(row, "LevelCaption"), "LEVEL");
        EXPECT_EQ(c.row->txtCost->text, c.cost);
        EXPECT_EQ(c.row->txtUpgrade->text, "UPGRADE");
        EXPECT_EQ(c.row->btnUpgrade->interactable, c.affordable);
        const Box chip = BoxOf(c.row->txtCost->sceneObject());
        if (c.affordable) {
            EXPECT_EQ(WarningRedPixels(shown, chip), 0) << "an affordable price shows no warning";
        } else {
            EXPECT_GT(WarningRedPixels(shown, chip), 300) << "the price out of reach is not on a red chip";
        }
        EXPECT_EQ(c.row->btnUpgrade->sceneObject().Get<engine::Image>()->color,
                  c.affordable ? glm::vec4(1.0f) : game::UpgradeUIHolder::kDimmedButtonTint);
    }
    EXPECT_EQ(TextOf(*ChildNamed(holder, "UpgradesHeader"), "Caption"), "UPGRADES");

    // A tap on the hose-length row's button buys a level: the money goes, the row moves on a level, and
    // its next price is now out of reach too.
    const Box buy = BoxOf(length.btnUpgrade->sceneObject());
    PushTap(buy.cx(), buy.cy());
    Unseen(s, 4);
    s.Frames(2);
    EXPECT_EQ(s.store.GetInt("RegularCurrency"), 50 - lengthCost);
    EXPECT_EQ(s.store.GetInt("0_VACUUM_LENGTH"), 1);
    EXPECT_EQ(length.txtCurrentLevel->text, "2");
    EXPECT_EQ(length.txtNextLevel->text, "3");
    EXPECT_EQ(length.txtCost->text, std::to_string(strengthCost));
    EXPECT_FALSE(length.btnUpgrade->interactable);
    EXPECT_EQ(length.btnUpgrade->sceneObject().Get<engine::Image>()->color, game::UpgradeUIHolder::kDimmedButtonTint);
    EXPECT_GT(WarningRedPixels(s.Pixels(), BoxOf(length.txtCost->sceneObject())), 300);

    // At the top level the row has no next level to offer: its "MAX LEVEL" stands alone, without a price.
    vacuum->SetVacuumLength(game::VacuumManager::maxUpgradeLevel - 1);
    window->SetUpLevelUpHolders();
    s.Frames(2);
    SavePicture(s.Pixels(), "window-upgrade-top.png");
    EXPECT_EQ(length.txtCurrentLevel->text, "MAX LEVEL");
    EXPECT_FALSE(length.txtNextLevel->sceneObject().activeOwn());
    EXPECT_EQ(length.txtCost->text, "");
    vacuum->SetVacuumLength(1);
    window->SetUpLevelUpHolders();
    EXPECT_TRUE(length.txtNextLevel->sceneObject().activeOwn()) << "a level below the top shows its next one again";

    // Stepping off the area closes the window: the panel fades away and the world shows again.
    ASSERT_TRUE(SteerTo(s, approach, [&] { return !window->isShown(); }));
    Unseen(s, 30);
    s.Frames(2);
    const auto closed = s.Pixels();
    s.Draw(false);
    EXPECT_LT(ChangedShare(closed, s.Pixels(), BoxOf(holder)), 0.02) << "the panel is still drawn after closing";
}

TEST(UpgradeAndScoreWindows, TheFinishShowsTheLevelsSummaryWithConfettiAndItsButtonsWork) {
    START_XVFB_OR_SKIP(server);
    Session s;
    s.store.SetInt("RegularCurrency", 385);
    s.store.SetInt("PremiumCurrency", 4);
    ASSERT_TRUE(s.Open());
    Unseen(s, 180);
    // Over a minute of play, in long steps: nothing moves meanwhile, so nothing is lost by them.
    for (int i = 0; i < 150; ++i) s.world->Frame(0.5f);

    // Some of the level played: cells dug in both fields (field 1's sand is worth one more a cell) and
    // nine treasures found.
    game::LevelManager* roster = game::LevelManager::instance;
    ASSERT_NE(roster, nullptr);
    const int dug[] = {300, 110};
    for (int field = 0; field < 2; ++field) {
        auto* sand = roster->levels.at(static_cast<std::size_t>(field))->FindInChildren<game::ColliderSpheres>(true);
        ASSERT_NE(sand, nullptr);
        for (int i = 0; i < dug[field]; ++i)
            sand->transform().children().at(static_cast<std::size_t>(i * 3))->sceneObject().SwitchOn(false);
    }
    for (int id : {0, 2, 3, 5, 7, 8, 11, 13, 14}) game::SaveManager::SaveCollectionItemAquired(id, true);

    // What the finish pad does when the character steps on it.
    auto* pad = roster->levels.at(1)->FindInChildren<content::FinishArea>(true);
    ASSERT_NE(pad, nullptr);
    auto* rounds = pad->rounds.get();
    ASSERT_NE(rounds, nullptr);
    auto* body = game::Player::instance->Get<engine::CapsuleCollider>();
    const double finishedAt = s.world->time().time;
    pad->OnOverlapBegin(*body);

    game::ScoreWindow* score = game::UIManager::instance->scoreWindow.get();
    ASSERT_NE(score, nullptr);
    // Past the start delay and into the confetti's flight.
    Unseen(s, 75);
    s.Frames(2);
    ASSERT_TRUE(score->isShown());
    const auto shown = s.Pixels();
    s.Draw(false);
    const auto world = s.Pixels();
    SavePicture(shown, "window-score.png");
    const engine::SceneObject& w = score->sceneObject();
    for (const char* part : {"Ribbon", "Card", "BtnNext", "BtnRetry"}) {
        SCOPED_TRACE(part);
        ASSERT_NE(ChildNamed(w, part), nullptr);
        EXPECT_GT(ChangedShare(shown, world, BoxOf(*ChildNamed(w, part))), 0.5) << "not drawn over the world";
    }
    EXPECT_GT(score->confetti->particleCount(), 100) << "no confetti in the air";

    EXPECT_EQ(TextOf(w, "Title"), "LEVEL COMPLETE!");
    const engine::SceneObject& card = *ChildNamed(w, "Card");
    struct StatCase {
        const char *line, *caption;
        std::string value;
    };
    const StatCase stats[] = {
        {"MoneyMade", "MONEY MADE", "520"},
        {"Treasures", "TREASURES", "9/15"},
        {"TimePlayed", "TIME", game::LevelSummary::PlayTimeText(static_cast<float>(finishedAt))},
    };
    for (const StatCase& c : stats) {
        SCOPED_TRACE(c.line);
        const engine::SceneObject* line = ChildNamed(card, c.line);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(TextOf(*line, "Caption"), c.caption);
        EXPECT_EQ(TextOf(*line, "Value"), c.value);
    }
    EXPECT_EQ(stats[2].value, "1:17") << "the clock runs from the game's start";
    EXPECT_EQ(TextOf(*ChildNamed(w, "BtnNext"), "Caption"), "NEXT");
    EXPECT_EQ(TextOf(*ChildNamed(w, "BtnRetry"), "Caption"), "RETRY");

    // The buttons cover nothing of the summary, nor the counters, nor each other, and lie on the screen.
    const Box next = BoxOf(*ChildNamed(w, "BtnNext")), retry = BoxOf(*ChildNamed(w, "BtnRetry"));
    for (const char* other : {"Ribbon", "Card"}) {
        EXPECT_FALSE(next.Overlaps(BoxOf(*ChildNamed(w, other)))) << other;
        EXPECT_FALSE(retry.Overlaps(BoxOf(*ChildNamed(w, other)))) << other;
    }
    for (game::CurrencyCounter* counter :
         {game::UIManager::instance->normalCurrencyCounter.get(), game::UIManager::instance->gemCurrencyCounter.get()}) {
        const Box box = BoxOf(counter->txtCurrency->sceneObject());
        EXPECT_FALSE(box.Overlaps(BoxOf(*ChildNamed(w, "Ribbon"))));
        EXPECT_FALSE(box.Overlaps(next));
    }
    EXPECT_FALSE(next.Overlaps(retry));
    EXPECT_GT(retry.y0 - next.y1, 10);
    EXPECT_LT(retry.y1, kHeight);

    // Retry: the window goes, the screen covers and uncovers, and the level is as it was.
    const glm::vec3 standing = game::Player::instance->transform().worldPosition();
    PushTap(retry.cx(), retry.cy());
    Unseen(s, 3);
    EXPECT_FALSE(score->isShown());
    EXPECT_TRUE(game::UIManager::instance->fadeWindow->isShown());
    Unseen(s, 90);
    s.Frames(2);
    EXPECT_FALSE(game::UIManager::instance->fadeWindow->isShown());
    EXPECT_EQ(rounds->round, 0);
    EXPECT_EQ(game::Player::instance->transform().worldPosition(), standing);
    const auto retried = s.Pixels();
    s.Draw(false);
    EXPECT_LT(ChangedShare(retried, s.Pixels(), BoxOf(card)), 0.02) << "the summary is still drawn after Retry";

    // The pad again, and Next: the next level starts behind the cover, with its own clock.
    pad->OnOverlapBegin(*body);
    Unseen(s, 60);
    ASSERT_TRUE(score->isShown());
    PushTap(next.cx(), next.cy());
    Unseen(s, 90);
    EXPECT_FALSE(score->isShown());
    EXPECT_EQ(rounds->round, 1);
    EXPECT_LT(score->SecondsPlayed(), 2.0f);
}

}  // namespace
