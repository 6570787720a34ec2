/*
 * Keeps the player's switches in the preference store and pushes them into the systems that obey
 * them. The store is the only record: IsOn reads it, SetOn writes one key and has Apply put all of
 * them into force, and Refresh redraws the buttons from it. The key, name, caption and image of a
 * Switch are each picked by a switch statement, so a new value needs a case in each of them and an
 * entry in kSwitches.
 */
#include "game/ui/SettingsWindow.hpp"

#include <cassert>

#include "engine/prefs/PrefStore.hpp"
#include "engine/render/ParticleSimulator.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/feedback/AudioManager.hpp"
#include "game/feedback/HapticsManager.hpp"
#include "game/ui/GameplayWindow.hpp"

namespace game {

// There is no default case, so a compiler can warn of a value left out. A value outside the enum
// stops at the assert, or reads as the sound key where asserts are off.
const char* SettingsWindow::KeyOf(Switch s) {
    switch (s) {
        case Switch::Sound:
            return kSoundOnKey;
        case Switch::Vibration:
            return kVibrationOnKey;
        case Switch::LeftHanded:
            return kLeftHandedKey;
        case Switch::ReducedMotion:
            return kReducedMotionKey;
        case Switch::LargerText:
            return kLargerTextKey;
    }
    assert(false && "unknown switch");
    return kSoundOnKey;
}

// A switch not named here starts off.
bool SettingsWindow::OnWhenMissing(Switch s) { return s == Switch::Sound || s == Switch::Vibration; }

const char* SettingsWindow::NameOf(Switch s) {
    switch (s) {
        case Switch::Sound:
            return "SOUND";
        case Switch::Vibration:
            return "VIBRATION";
        case Switch::LeftHanded:
            return "LEFT-HANDED";
        case Switch::ReducedMotion:
            return "REDUCED MOTION";
        case Switch::LargerText:
            return "LARGER TEXT";
    }
    assert(false && "unknown switch");
    return "";
}

bool SettingsWindow::IsOn(Switch s) {
    // Without a store (a bare test world) every switch keeps its default.
    if (!engine::Prefs::IsInstalled()) return OnWhenMissing(s);
    engine::PrefStore& store = engine::Prefs::Get();
    const char* key = KeyOf(s);
    // HasKey tells a key never written from a saved 0: sound reads on in the first case and off in
    // the second.
    return store.HasKey(key) ? store.GetInt(key) != 0 : OnWhenMissing(s);
}

// Needs an installed store, unlike IsOn, which can answer from the defaults. The write comes first
// because Apply reads the switches back from the store and would otherwise put the old value into
// force.
void SettingsWindow::SetOn(engine::World& world, Switch s, bool on) {
    engine::Prefs::Get().SetInt(KeyOf(s), on ? 1 : 0);
    Apply(world);
}

// Sets absolute values, so it may run any number of times. It reaches only the HUDs and canvases
// found in the world at the time of the call.
void SettingsWindow::Apply(engine::World& world) {
    // A silence, not a volume: the volume reaches a sound only when it starts, so a loop already
    // playing would go on sounding, and one started while silent would stay silent once sound is back.
    if (AudioManager* audio = AudioManager::instance) audio->SetSoundOn(IsSoundOn());
    HapticsManager::hapticsEnabled = IsVibrationOn();
    const bool leftHanded = IsLeftHanded();
    for (GameplayWindow* hud : world.FindComponents<GameplayWindow>(true)) hud->SetLeftHanded(leftHanded);
    // Assigned, not multiplied: a second call with reduced motion on leaves the density at 0.5
    // instead of halving it to 0.25.
    engine::ParticleSimulator::Of(world).density = IsReducedMotion() ? kReducedMotionParticles : 1.0f;
    const float textScale = IsLargerText() ? kLargerTextScale : 1.0f;
    for (engine::Canvas* canvas : world.FindComponents<engine::Canvas>(true)) canvas->textScale = textScale;
}

engine::Ref<engine::Text>& SettingsWindow::CaptionOf(Switch s) {
    switch (s) {
        case Switch::Sound:
            return txtSound;
        case Switch::Vibration:
            return txtVibration;
        case Switch::LeftHanded:
            return txtLeftHanded;
        case Switch::ReducedMotion:
            return txtReducedMotion;
        case Switch::LargerText:
            return txtLargerText;
    }
    assert(false && "unknown switch");
    return txtSound;
}

engine::Ref<engine::Image>& SettingsWindow::LookOf(Switch s) {
    switch (s) {
        case Switch::Sound:
            return imgSound;
        case Switch::Vibration:
            return imgVibration;
        case Switch::LeftHanded:
            return imgLeftHanded;
        case Switch::ReducedMotion:
            return imgReducedMotion;
        case Switch::LargerText:
            return imgLargerText;
    }
    assert(false && "unknown switch");
    return imgSound;
}

void SettingsWindow::OnFirstFrame() {
    // Puts the saved switches into force at the start, before the player has touched any of them.
    Apply(world());
    Refresh();
}

void SettingsWindow::Refresh() {
    for (Switch s : kSwitches) {
        const bool on = IsOn(s);
        // The name is made a std::string first, since two plain character pointers cannot be
        // joined with +. Sound switched on reads "SOUND: ON".
        if (engine::Text* t = CaptionOf(s).get()) t->SetText(std::string(NameOf(s)) + (on ? ": ON" : ": OFF"));
        if (engine::Image* i = LookOf(s).get()) i->sprite = on ? "toggle_on" : "switch_off";
    }
}

void SettingsWindow::Toggle(Switch s) {
    // Saves before Refresh reads the store, so the buttons show the new state.
    SetOn(world(), s, !IsOn(s));
    Refresh();
}

}  // namespace game
