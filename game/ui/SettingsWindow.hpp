// The settings a player expects, each a switch on the settings window saved in the store at once
// (1 on, 0 off): sound and vibration (on when never set), and off when never set a left-handed
// layout (the HUD's corner buttons and counters mirrored), reduced motion (no camera shake, fewer
// particles) and larger text (every caption a quarter larger).
#pragma once
#include <array>
#include <string>

#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/save/SaveKeys.hpp"
#include "game/ui/Window.hpp"

namespace game {

class SettingsWindow : public Window {
public:
    enum class Switch { Sound, Vibration, LeftHanded, ReducedMotion, LargerText };
    static constexpr int kSwitchCount = 5;
    static constexpr std::array<Switch, kSwitchCount> kSwitches = {Switch::Sound, Switch::Vibration, Switch::LeftHanded,
                                                                   Switch::ReducedMotion, Switch::LargerText};

    static constexpr const char* kSoundOnKey = SaveKeys::SoundOn;
    static constexpr const char* kVibrationOnKey = SaveKeys::VibrationOn;
    static constexpr const char* kLeftHandedKey = SaveKeys::LeftHanded;
    static constexpr const char* kReducedMotionKey = SaveKeys::ReducedMotion;
    static constexpr const char* kLargerTextKey = SaveKeys::LargerText;
    // Every caption's size with larger text on.
    static constexpr float kLargerTextScale = 1.25f;
    // The share of particles still born with reduced motion on: half of every effect.
    static constexpr float kReducedMotionParticles = 0.5f;

    static const char* KeyOf(Switch s);
    // What a switch reads when its key was never written.
    static bool OnWhenMissing(Switch s);
    // The caption's name for the switch ("SOUND"); the caption adds ": ON" or ": OFF".
    static const char* NameOf(Switch s);

    // Read from the store; a missing key reads as the switch's default and is not created by reading.
    static bool IsOn(Switch s);
    static bool IsSoundOn() { return IsOn(Switch::Sound); }
    static bool IsVibrationOn() { return IsOn(Switch::Vibration); }
    static bool IsLeftHanded() { return IsOn(Switch::LeftHanded); }
    static bool IsReducedMotion() { return IsOn(Switch::ReducedMotion); }
    static bool IsLargerText() { return IsOn(Switch::LargerText); }
    // Saved at once and put into force in the world.
    static void SetOn(engine::World& world, Switch s, bool on);
    // Puts every saved switch into force: the audio manager's sound switch, the haptics switch, the HUD's
    // side, the particles' density and the canvases' text scale.
    static void Apply(engine::World& world);

    // Each switch's caption and its on/off look, in the order of kSwitches.
    engine::Ref<engine::Text> txtSound;
    engine::Ref<engine::Text> txtVibration;
    engine::Ref<engine::Text> txtLeftHanded;
    engine::Ref<engine::Text> txtReducedMotion;
    engine::Ref<engine::Text> txtLargerText;
    engine::Ref<engine::Image> imgSound;
    engine::Ref<engine::Image> imgVibration;
    engine::Ref<engine::Image> imgLeftHanded;
    engine::Ref<engine::Image> imgReducedMotion;
    engine::Ref<engine::Image> imgLargerText;

    engine::Ref<engine::Text>& CaptionOf(Switch s);
    engine::Ref<engine::Image>& LookOf(Switch s);

    void OnFirstFrame() override;
    // The captions and the on/off looks of the buttons from the saved switches.
    void Refresh();
    void Toggle(Switch s);
    void ToggleSound() { Toggle(Switch::Sound); }
    void ToggleVibration() { Toggle(Switch::Vibration); }
};

}  // namespace game
