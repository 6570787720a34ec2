// The moments a player should feel, drawn in the window as the game draws them: the "+n" rising over
// the dug sand, a treasure's card, a gate opening with its burst. With SANDSWEEP_WINDOW_PICTURES set
// to a folder, each is also saved there under its docs name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/Demo.hpp"
#include "content/Tuning.hpp"
#include "content/look/GameLooks.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/UiRect.hpp"
#include "engine/view/Camera.hpp"
#include "game/feedback/EarnedPopups.hpp"
#include "game/feedback/FlyingGems.hpp"
#include "game/feedback/OpeningBurst.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/NextLevelSection.hpp"
#include "game/player/Player.hpp"
#include "game/util/CameraFollow.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/TreasureCard.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"
#include "tests/window/WindowSession.hpp"
#include "tests/window/XvfbServer.hpp"

namespace {

using namespace windowtest;

constexpr float kFrame = 1.0f / 70.0f;

// Steps the game without drawing, the demo walk steering (drawing every frame of a long walk would
// only slow the test).
void Walk(Session& s, app::DemoWalk& demo, int frames) {
    for (int i = 0; i < frames; ++i) {
        s.host->PumpEvents();
        const glm::ivec2 size = s.host->drawableSize();
        demo.Step(*s.world, size.x, size.y);
        s.world->Frame(kFrame);
    }
}

// Puts the character at a point of the first field and the camera back over it.
void Teleport(Session& s, glm::vec3 at) {
    game::Player::instance->transform().SetWorldPosition(at);
    if (auto* follow = engine::Camera::main(*s.world)->sceneObject().Get<game::CameraFollow>()) follow->Snap();
}

// Pixels of a box (rows from the top) that differ between two pictures.
int Changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) {
            const Rgb p = At(a, x, y), q = At(b, x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40) ++n;
        }
    return n;
}

}  // namespace

TEST(Moments, DiggingShowsWhatEachCellEarnedAndATreasureFoundShowsItsCard) {
    START_XVFB_OR_SKIP(server);
    Session s;
    ASSERT_TRUE(s.Open());
    app::DemoWalk demo;
    // In through the station's gap and on over the sand, where the walk picks up the megaphone lying
    // there: its card comes down with its picture and name.
    game::TreasureCard* news = game::UIManager::instance->gameplayWindow->collectionSubwindow->news.get();
    ASSERT_NE(news, nullptr);
    int frames = 0;
    while (!news->showing() && frames++ < 70 * 60) Walk(s, demo, 1);
    ASSERT_TRUE(news->showing()) << "the walk finds the megaphone";
    s.Draw(true);
    const auto before = s.Pixels();
    news->card->SwitchOn(false);
    s.Draw(true);
    const auto without = s.Pixels();
    news->card->SwitchOn(true);
    s.Frames(static_cast<int>(news->entranceSeconds * 70.0f) + 10, &demo);
    ASSERT_TRUE(news->showing());
    EXPECT_FLOAT_EQ(news->cardScale(), 1.0f);
    const auto picture = s.Pixels();
    const auto c = engine::ResolveRect(*news->card).Corners();
    const int x0 = static_cast<int>(std::min(c[0].x, c[2].x)), x1 = static_cast<int>(std::max(c[0].x, c[2].x));
    const int y0 = kHeight - static_cast<int>(std::max(c[0].y, c[2].y)),
              y1 = kHeight - static_cast<int>(std::min(c[0].y, c[2].y));
    const int area = (x1 - x0) * (y1 - y0);
    ASSERT_GT(area, 0);
    EXPECT_GT(Changed(without, picture, x0, y0, x1, y1), area / 2) << "the card is drawn where it stands";
    EXPECT_GT(Changed(before, picture, x0, y0, x1, y1), area / 4) << "grown from the small card it came in as";
    SavePicture(picture, "screenshot-treasure.png");

    // On over the sand once the card has gone, until a few numbers are rising at once.
    game::EarnedPopups* popups = game::EarnedPopups::instance.get();
    ASSERT_NE(popups, nullptr);
    frames = 0;
    while ((news->showing() || popups->ShownCount() < 4) && frames++ < 70 * 60) Walk(s, demo, 1);
    ASSERT_GE(popups->ShownCount(), 4) << "digging makes money";
    s.Frames(6, &demo);
    EXPECT_GE(popups->ShownCount(), 3);
    SavePicture(s.Pixels(), "screenshot-earned.png");
}

TEST(Moments, AGatePaidOpensWithABurstAndItsGemsFlyingToTheSign) {
    START_XVFB_OR_SKIP(server);
    Session s;
    s.store.SetInt("PremiumCurrency", 60);
    // A player who has dragged before: the first-run hand would only hide the gate.
    s.store.SetInt("TutorialHoldAndDrag", 1);
    ASSERT_TRUE(s.Open());
    s.Frames(200);  // the cover lifts and the HUD comes in
    game::NextLevelSection* gate = s.world->FindComponent<game::NextLevelSection>();
    ASSERT_NE(gate, nullptr);
    ASSERT_GT(gate->RemainingAmountToPay(), 0);
    ASSERT_LE(gate->RemainingAmountToPay(), 60);
    // The next field is on, as the hose station switches it on by the time a player has gems to pay.
    for (const auto& level : game::LevelManager::instance->levels)
        if (engine::SceneObject* o = level.get()) o->SwitchOn(true);
    // Into the gate's volume, in front of its wall.
    const glm::vec3 at = gate->transform().worldPosition();
    Teleport(s, {at.x, 0.0f, at.z - 1.0f});
    int frames = 0;
    while (!gate->isComplete() && frames++ < 70 * 20) s.world->Frame(kFrame);
    ASSERT_TRUE(gate->isComplete());
    game::OpeningBurst* burst = game::OpeningBurst::instance.get();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->played(), 1);
    s.Draw(true);
    const auto before = s.Pixels();
    // A third of a second on: the sparks are up, the wall sinks and the last gems are still flying.
    s.Frames(24);
    EXPECT_GT(burst->particles->particleCount(), 20);
    EXPECT_GT(game::FlyingGems::instance->inFlight(), 0);
    const auto picture = s.Pixels();
    EXPECT_GT(Changed(before, picture, 0, 0, kWidth, kHeight), kWidth * kHeight / 100) << "the opening shows";
    SavePicture(picture, "screenshot-gate.png");
}
