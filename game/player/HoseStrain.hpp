// The character feels the hose's end: as the carried hose reaches its full length the character
// strains against it, leaning into the pull with a short shake, once per reach (the same moments as
// the reach vibration: again only after the hose has come back a little). With reduced motion on the
// character stays still. The look reads lean() and shake() when it draws the character.
#pragma once
#include "engine/core/Component.hpp"
#include "game/feedback/HapticsManager.hpp"

namespace game {

class HoseStrain : public engine::Component {
public:
    float seconds = 0.45f;
    // The most the character leans forwards, in degrees, and how far it shakes sideways, in units.
    float leanDegrees = 14.0f;
    float shakeWidth = 0.07f;
    float shakeHertz = 16.0f;
    // The hose must come back to this share of its reach before the next reach strains again.
    float rearmShare = HapticsManager::kHoseRearmShare;

    // Fed the carried hose's length and reach each frame.
    void FeelHoseLength(float length, float reach);

    bool isStraining() const { return age_ < seconds; }
    int strainsPlayed() const { return played_; }
    // The pose now: degrees leaned forwards, and units shaken to the character's right.
    float lean() const;
    float shake() const;
    // The lean's share of its most and the shake's share of its width, `t` seconds into a strain
    // of `length` seconds.
    static float LeanAt(float t, float length);
    static float ShakeAt(float t, float length, float hertz);

    void OnFrame() override;

private:
    bool atReach_ = false;
    float age_ = 1e9f;
    int played_ = 0;
};

}  // namespace game
