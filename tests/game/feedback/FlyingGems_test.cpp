/*
 * Drives a gem picture flight between the screen counter and points in the world, and checks where
 * it is, how long it takes and what it does on landing. The fixture builds a camera, a canvas with
 * the counter and a pool of pictures inside one test world, then runs it until the counter is at
 * rest. Each test launches flights, steps the world by fixed frames, and reads the flight tallies
 * and the counter's pulse. Launches reuse the pool, so its size decides how many gems can fly
 * together.
 */
#include "game/feedback/FlyingGems.hpp"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/Camera.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/ui/UIManager.hpp"
#include "tests/testkit/TestKit.hpp"

using game::FlyingGems;

namespace {

constexpr float kStep = 1.0f / 70.0f;

// A camera over the ground, a canvas with the gem counter in its top left corner, and the flying gems
// over it with `pictures` pictures.
class FlyingGemsTest : public ::testing::Test {
protected:
    // gtest builds the fixture without arguments, so the pool size needs a default; a derived
    // fixture passes another size.
    explicit FlyingGemsTest(int pictures = 4) {
        engine::SceneObject& cameraObject = t.world.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.AddComponent<engine::Camera>();
        cameraObject.transform().SetWorldPosition({0.0f, 10.0f, -10.0f});
        cameraObject.transform().SetWorldAngles({45.0f, 0.0f, 0.0f});
        t.world.Spawn(cameraObject);

        engine::SceneObject& ui = t.world.CreateObject("UI");
        ui.AddComponent<engine::Canvas>();
        auto& manager = ui.AddComponent<game::UIManager>();
        engine::SceneObject& counterObject = t.world.CreateObject("GemCurrencyCounter", &ui);
        counterObject.AddComponent<engine::UiRect>().Stretch();
        counter = &counterObject.AddComponent<game::CurrencyCounter>();
        counter->myCurrrency = game::Currency::Premium;
        engine::SceneObject& label = t.world.CreateObject("TxtCurrency", &counterObject);
        auto& rect = label.AddComponent<engine::UiRect>();
        rect.SetAnchors({0.0f, 1.0f});
        rect.anchorOffset = {210.0f, -150.0f};
        rect.sizeOffset = {340.0f, 90.0f};
        counter->txtCurrency = &label.AddComponent<engine::Text>();
        manager.gemCurrencyCounter = counter;

        engine::SceneObject& holder = t.world.CreateObject("FlyingGems", &ui);
        holder.AddComponent<engine::UiRect>().Stretch();
        flights = &holder.AddComponent<FlyingGems>();
        for (int i = 0; i < pictures; ++i) {
            engine::SceneObject& gem = t.world.CreateObject("FlyingGem", &holder);
            auto& r = gem.AddComponent<engine::UiRect>();
            r.SetAnchors({0.0f, 0.0f});
            r.sizeOffset = {64.0f, 64.0f};
            gem.AddComponent<engine::Image>().sprite = "gem_flying";
            // Creation order is the index order that PictureAt and Shown rely on; the first launch
            // is expected to use picture 0.
            flights->pictures.emplace_back(&r);
        }
        // Spawned once the tree is whole and the counter and picture references are set, so the
        // components start with them in place.
        t.world.Spawn(ui);
        t.Frame(kStep);
        // The counter's first frame shows the balance; let its own pulse, if any, settle.
        t.Seconds(1.0);
    }
    // Where picture i is on the screen, in pixels.
    glm::vec2 PictureAt(std::size_t i) const {
        // Corners 0 and 2 lie opposite each other, so their mean is the middle of the picture
        // whatever its size.
        const auto c = engine::ResolveRect(flights->pictures[i]->sceneObject()).Corners();
        return (glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f;
    }
    glm::vec2 ScreenOf(glm::vec3 world) { return glm::vec2(engine::Camera::main(t.world)->WorldToScreen(world)); }
    bool Shown(std::size_t i) const { return flights->pictures[i]->sceneObject().activeOwn(); }

    // The pointers below refer to components in this world and are valid for as long as it lives.
    testkit::TestWorld t;
    game::CurrencyCounter* counter = nullptr;
    FlyingGems* flights = nullptr;
};

TEST_F(FlyingGemsTest, APaidGemLeavesTheCounterAndLandsOnItsPointInTheWorld) {
    const glm::vec3 sign{2.0f, 3.0f, 6.0f};
    glm::vec2 counterPoint;
    // The point is handed back through the argument, so the test stops here if the call reports
    // failure.
    ASSERT_TRUE(FlyingGems::CounterPoint(counterPoint));
    flights->ToWorld(sign);
    ASSERT_TRUE(Shown(0));
    EXPECT_LT(glm::distance(PictureAt(0), counterPoint), 2.0f) << "it starts on the counter's gem";
    // Worked out once, which holds because the camera stands still during the flight.
    const glm::vec2 goal = ScreenOf(sign);
    float before = glm::distance(PictureAt(0), goal);
    int frames = 0;
    // The cap of 200 frames, about 2.9 s, ends the loop if the picture never goes away.
    while (Shown(0) && frames < 200) {
        t.Frame(kStep);
        ++frames;
        // Leaving before the measurement keeps the last visible distance in `before` for the check
        // after the loop.
        if (!Shown(0)) break;
        const float now = glm::distance(PictureAt(0), goal);
        EXPECT_LE(now, before + 1.0f) << "it closes in on the sign, frame " << frames;
        before = now;
    }
    EXPECT_LT(before, 0.06f * glm::distance(counterPoint, goal)) << "its last place is at the sign";
    EXPECT_NEAR(static_cast<float>(frames) * kStep, flights->flightSeconds, 2.0f * kStep);
    EXPECT_EQ(flights->launched(), 1);
    EXPECT_EQ(flights->landedInWorld(), 1);
    EXPECT_EQ(flights->landedOnCounter(), 0);
    EXPECT_FALSE(counter->isPulsing()) << "a paid gem does not pulse the counter where it lands";
}

TEST_F(FlyingGemsTest, APickedUpGemPulsesTheCounterWhenItLandsNotWhenItIsCounted) {
    // The hold has to come before the change, or the change itself would pulse the counter.
    counter->HoldPulse();
    counter->ChangeCurrency(1);
    flights->ToCounter({1.0f, 0.5f, 4.0f});
    EXPECT_FALSE(counter->isPulsing()) << "counted at once, but not pulsed";
    EXPECT_EQ(counter->heldPulses(), 0);
    t.Seconds(flights->flightSeconds - 0.1);
    EXPECT_FALSE(counter->isPulsing());
    EXPECT_EQ(flights->inFlight(), 1);
    // Two extra frames absorb the rounding of the flight time to whole frames.
    t.Seconds(0.1 + 2.0 * kStep);
    EXPECT_EQ(flights->landedOnCounter(), 1);
    EXPECT_TRUE(counter->isPulsing()) << "the landing pulses it";
    EXPECT_EQ(flights->inFlight(), 0);
}

class FlyingGemsFullTest : public FlyingGemsTest {
protected:
    FlyingGemsFullTest() : FlyingGemsTest(2) {}
};

TEST_F(FlyingGemsFullTest, WithEveryPictureFlyingTheOldestLandsAtOnceSoNoPulseIsLost) {
    // No frame runs between the launches: the third finds both pictures taken and ends the first
    // flight, giving 3 launched, 2 flying and 1 landed.
    for (int i = 0; i < 3; ++i) flights->ToCounter({0.0f, 0.5f, 4.0f + static_cast<float>(i)});
    EXPECT_EQ(flights->launched(), 3);
    EXPECT_EQ(flights->inFlight(), 2);
    EXPECT_EQ(flights->landedOnCounter(), 1) << "the first one gave its picture up";
    EXPECT_TRUE(counter->isPulsing());
    t.Seconds(flights->flightSeconds + 0.1);
    EXPECT_EQ(flights->landedOnCounter(), 3);
}

}  // namespace
