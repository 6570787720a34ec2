// A headless run is deterministic: the same seed and the same fingers give the same run to the bit,
// the hose's every particle and the saved store included. Played on the game's own world through the
// station pickup, digging and a claim, where bills fly, the hose drags and cells are dug.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/rope/Rope.hpp"
#include "game/economy/MoneyArea.hpp"
#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/SellArea.hpp"
#include "game/economy/SellManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/player/Player.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "game/vacuum/RopeLengthChecker.hpp"
#include "game/vacuum/VacuumManager.hpp"
#include "tests/e2e/FingerWalker.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

struct Outcome {
    std::vector<std::uint32_t> bits;  // positions, as their bit patterns
    std::vector<int> saved;
    std::size_t objects = 0;
    std::size_t components = 0;
};

void Put(Outcome& o, glm::vec3 v) {
    std::uint32_t b[3];
    std::memcpy(b, &v, sizeof b);
    o.bits.insert(o.bits.end(), b, b + 3);
}

Outcome Play() {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(2.5);
    e2e::FingerWalker walker{t};
    Outcome out;
    auto snapshot = [&] {
        Put(out, game::Player::instance->transform().worldPosition());
        if (auto* vacuum = game::VacuumManager::instance)
            if (auto* hose = vacuum->ropeLengthChecker.get())
                if (engine::Rope* rope = hose->rope.get())
                    for (std::size_t p = 0; p < rope->particleCapacity(); ++p)
                        if (rope->IsParticleActive(static_cast<int>(p)))
                            Put(out, rope->ParticleWorldPosition(static_cast<int>(p)));
    };
    const glm::vec2 path[] = {{4.0f, -14.0f}, {3.0f, -9.0f}, {8.5f, -9.0f}, {8.5f, -7.5f}, {3.0f, -7.5f}};
    for (glm::vec2 p : path) {
        walker.WalkTo(p, 0.4f, 1500);
        snapshot();
    }
    auto* station = game::LevelManager::LevelAt(0)->ropeAttacher.get();
    auto* money = station->correspondingArea->manager->moneyAreasController.get();
    if (!money->moneyAreas.empty()) {
        const glm::vec3 stack = money->moneyAreas.front()->transform().worldPosition();
        walker.WalkTo({stack.x, stack.z}, 0.4f, 1500);
    }
    walker.Lift();
    t.Seconds(2.0);
    snapshot();
    for (const char* key : {"RegularCurrency", "PremiumCurrency", "TutorialSuckSand", "TutorialMoney",
                            "TutorialUpgrades", "IsCollectionItem5Aquired"})
        out.saved.push_back(t.prefs.GetInt(key, -1));
    out.objects = t.world.objectCount();
    out.components = t.world.componentCount();
    return out;
}

TEST(Determinism, TheSameSeedAndFingersGiveTheSameRunToTheBit) {
    const Outcome first = Play();
    const Outcome second = Play();
    ASSERT_GT(first.bits.size(), 100u) << "the hose was carried";
    EXPECT_GT(first.saved[0], 0) << "money was dug and claimed";
    EXPECT_EQ(first.bits, second.bits);
    EXPECT_EQ(first.saved, second.saved);
    EXPECT_EQ(first.objects, second.objects);
    EXPECT_EQ(first.components, second.components);
}

}  // namespace
