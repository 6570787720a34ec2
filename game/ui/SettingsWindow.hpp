// The settings a player expects: sound on or off and vibration on or off, each a button on the
// settings window, saved in the store at once ("SoundOn", "VibrationOn"; 1 on, 0 off, on when missing)
// and applied through the audio manager's sound switch and the haptics switch.
#pragma once
#include <string>

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/Window.hpp"

namespace game {

class SettingsWindow : public Window {
public:
    static constexpr const char* kSoundOnKey = "SoundOn";
    static constexpr const char* kVibrationOnKey = "VibrationOn";

    // Read from the store; a missing key reads as on and is not created by reading.
    static bool IsSoundOn();
    static bool IsVibrationOn();
    // Saved at once and applied.
    static void SetSoundOn(bool on);
    static void SetVibrationOn(bool on);
    // Puts the saved switches into force on the audio and haptics managers.
    static void Apply();

    engine::Ref<engine::Text> txtSound;
    engine::Ref<engine::Text> txtVibration;
    engine::Ref<engine::Image> imgSound;
    engine::Ref<engine::Image> imgVibration;

    void OnFirstFrame() override;
    // The captions and the on/off looks of the two buttons from the saved switches.
    void Refresh();
    void ToggleSound();
    void ToggleVibration();
};

}  // namespace game
