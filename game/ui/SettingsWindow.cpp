#include "game/ui/SettingsWindow.hpp"

#include "engine/prefs/PrefStore.hpp"
#include "game/feedback/AudioManager.hpp"
#include "game/feedback/HapticsManager.hpp"

namespace game {

namespace {

bool ReadSwitch(const char* key) {
    engine::PrefStore& store = engine::Prefs::Get();
    return !store.HasKey(key) || store.GetInt(key) != 0;
}

}  // namespace

bool SettingsWindow::IsSoundOn() { return ReadSwitch(kSoundOnKey); }
bool SettingsWindow::IsVibrationOn() { return ReadSwitch(kVibrationOnKey); }

void SettingsWindow::SetSoundOn(bool on) {
    engine::Prefs::Get().SetInt(kSoundOnKey, on ? 1 : 0);
    Apply();
}

void SettingsWindow::SetVibrationOn(bool on) {
    engine::Prefs::Get().SetInt(kVibrationOnKey, on ? 1 : 0);
    Apply();
}

void SettingsWindow::Apply() {
    // A silence, not a volume: the volume reaches a sound only when it starts, so a loop already
    // playing would go on sounding, and one started while silent would stay silent once sound is back.
    if (AudioManager* audio = AudioManager::instance) audio->SetSoundOn(IsSoundOn());
    HapticsManager::hapticsEnabled = IsVibrationOn();
}

void SettingsWindow::OnFirstFrame() {
    Apply();
    Refresh();
}

void SettingsWindow::Refresh() {
    const bool sound = IsSoundOn(), vibration = IsVibrationOn();
    if (engine::Text* t = txtSound.get()) t->SetText(sound ? "SOUND: ON" : "SOUND: OFF");
    if (engine::Text* t = txtVibration.get()) t->SetText(vibration ? "VIBRATION: ON" : "VIBRATION: OFF");
    if (engine::Image* i = imgSound.get()) i->sprite = sound ? "toggle_on" : "toggle_off";
    if (engine::Image* i = imgVibration.get()) i->sprite = vibration ? "toggle_on" : "toggle_off";
}

void SettingsWindow::ToggleSound() {
    SetSoundOn(!IsSoundOn());
    Refresh();
}

void SettingsWindow::ToggleVibration() {
    SetVibrationOn(!IsVibrationOn());
    Refresh();
}

}  // namespace game
