/*
 * Checks how a slider turns finger positions and direct calls into a value, and when it tells its
 * listeners. Scene builds the canvas, track and slider and records notified values in changes,
 * which the tests compare as a whole sequence, so an extra notification fails as surely as a
 * missing one.
 */
#include "engine/ui/Slider.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Canvas.hpp"
#include "tests/engine/ui/UiTestKit.hpp"

namespace {

using ui_test::MakeCanvas;
using ui_test::MakeImage;

// A 400 pixel track from x 340 to 740 at the screen's centre, ranged 0..10.
struct Scene {
    explicit Scene(testkit::TestWorld& t)
        : canvas(MakeCanvas(t)),
          track(MakeImage(t, canvas.sceneObject(), "Track", {{0, 0}, {400, 40}})),
          slider(track.sceneObject().AddComponent<engine::Slider>()) {
        slider.maxValue = 10.0f;
        // The callback holds this, so a Scene must stay where it was built while the slider can
        // still notify.
        slider.onValueChanged.push_back([this](float v) { changes.push_back(v); });
        t.world.Spawn(track.sceneObject());
    }
    engine::Canvas& canvas;
    engine::Image& track;
    engine::Slider& slider;
    std::vector<float> changes;
};

TEST(UiSliderTest, AFingerDragsTheValueAlongTheTrack) {
    testkit::TestWorld t;
    Scene s(t);
    // 100 of the track's 400 pixels is a quarter of 0..10, so 2.5.
    t.FingerDown(0, {440, 960});
    EXPECT_FLOAT_EQ(s.slider.value(), 2.5f);
    t.FingerMove(0, {640, 1200});  // off the track: the finger still holds the slider
    EXPECT_FLOAT_EQ(s.slider.value(), 7.5f);
    t.FingerMove(0, {900, 960});
    EXPECT_FLOAT_EQ(s.slider.value(), 10.0f);
    t.FingerUp(0);
    // The left end would give 0, but the lifted finger no longer moves the value.
    t.FingerMove(0, {340, 960});
    EXPECT_FLOAT_EQ(s.slider.value(), 10.0f);
    EXPECT_EQ(s.changes, (std::vector<float>{2.5f, 7.5f, 10.0f}));
}

TEST(UiSliderTest, ANonInteractableSliderIgnoresFingers) {
    testkit::TestWorld t;
    Scene s(t);
    s.slider.interactable = false;
    t.Drag(0, {440, 960}, {640, 960}, 3);
    EXPECT_FLOAT_EQ(s.slider.value(), 0.0f);
    EXPECT_TRUE(s.changes.empty());
}

TEST(UiSliderTest, ValuesAreClampedRoundedAndNotifiedOnlyOnChange) {
    testkit::TestWorld t;
    Scene s(t);
    s.slider.SetValue(12.0f);
    s.slider.SetValue(11.0f);  // still the maximum: no change
    s.slider.wholeNumbers = true;
    s.slider.SetValue(3.4f);
    // 6.6 rounds to 7 but stays out of changes; the next call still notifies, as 7 to 0 is a
    // change.
    s.slider.SetValueWithoutNotify(6.6f);
    EXPECT_FLOAT_EQ(s.slider.value(), 7.0f);
    EXPECT_FLOAT_EQ(s.slider.normalizedValue(), 0.7f);
    s.slider.SetValue(-1.0f);
    EXPECT_EQ(s.changes, (std::vector<float>{10.0f, 3.0f, 0.0f}));
}

}  // namespace
