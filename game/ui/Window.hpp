// The base of every interface window. A window is shown and hidden only through the bool "isShown"
// of its animation controller, whose authored states do the visual work; it never switches its object
// on or off. Subclasses extend the show and hide routines with steps before and after.
#pragma once
#include "engine/anim/Animator.hpp"
#include "engine/core/Component.hpp"
#include "engine/input/Input.hpp"

namespace game {

class Window : public engine::Component {
public:
    engine::Ref<engine::Animator> anmtrWindow;
    // The routines last started by Show(true) and Hide(true); kept only to remember them.
    engine::RoutineHandle ieShow;
    engine::RoutineHandle ieHide;

    // true: through the show routine; false: at once.
    virtual void Show(bool animated);
    virtual engine::Routine IEShow();
    virtual void Hide(bool animated);
    virtual engine::Routine IEHide();

    // Whether a tap beside the window (on its backdrop) closes it; a window that waits for the player's
    // choice answers false.
    virtual bool ClosesOnTapOutside() const { return true; }

    // What "isShown" reads now (false without a controller).
    bool isShown() const;

protected:
    void SetShown(bool shown);
};

// The dimmed surface behind an open window. A tap on it, a finger that goes down on it and comes up
// about where it went down, closes the window; a drag is no tap and leaves the window open. It blocks
// touches by its image, so nothing under it steers either way.
class WindowBackdrop : public engine::Component {
public:
    engine::Ref<Window> window;
    // The farthest a tap's finger may travel, as a share of the screen's shorter side.
    float tapTravel = 0.03f;

    void OnSwitchedOn() override;
    void OnSwitchedOff() override;

    // Whether a finger that went down at `start` and came up at `end` is a tap.
    static bool IsTap(glm::vec2 start, glm::vec2 end, float shorterSide, float tapTravel);

private:
    void OnFingerUp(const engine::Finger& finger);
    engine::Input::HandlerId onUp_ = 0;
};

}  // namespace game
