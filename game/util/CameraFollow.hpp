// The follow camera: keeps the character in the lower part of the screen with the field ahead of
// them (+z), eases there, keeps the hose station and the sell point of a field in view while the
// character is near them, shows little of the land beyond the fences, and lifts itself over a fence
// or wall that would stand between it and the character. It reads the places it frames from the
// fields as built (stations, sell points, colliders), so any layout of the fields is framed alike.
//
//   cameraObject.AddComponent<game::CameraFollow>().Snap();
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {
class Camera;
class Collider;
}  // namespace engine

namespace game {

class Level;
class SellManager;

class CameraFollow : public engine::Component {
public:
    // The pitch the camera rests at, looking down the field, in degrees; it only ever looks steeper.
    float pitch = 55.0f;
    // A narrow lens: the far end of the screen then reaches less far past the field ahead and widens
    // less beyond the side fences than a wide one would.
    float fieldOfView = 45.0f;
    // Where the character stands on the screen, 0 at the bottom and 1 at the top; it may go lower
    // (near the fence behind it, or to bring the station in) but never above a third.
    float characterHeight = 0.27f;
    float lowestCharacterHeight = 0.04f;
    float highestCharacterHeight = 0.32f;
    float landscapeHighestCharacterHeight = 0.45f;
    // Ground seen across the screen at the character on a 9:16 phone; a wider screen sees more of it,
    // up to widestView, and a narrower one the same.
    float portraitWidth = 12.5f;
    float widestView = 30.0f;
    // The farthest the camera stands back from the character, along its view: on a 9:16 phone the
    // screen then sees about 20 units across at the character, who stays a readable size and short
    // of the distance fog. Keeping a place in view never takes it farther.
    float farthest = 42.0f;
    // Within this distance of a station or a sell point the camera keeps all of it on screen (and a
    // little beyond, letting it go gradually).
    float keepInViewWithin = 8.0f;
    // Share of the screen that may show the land beyond the fences: behind or ahead of the field,
    // and in all.
    float beyondEndsShare = 0.045f;
    float beyondShare = 0.11f;
    // The screen's top band, where the HUD sits: nothing kept in view goes under it.
    float hudShare = 0.15f;
    // How fast the camera closes the gap to its framing, per second.
    float sharpness = 6.0f;
    // Added on top of the eased place, so the follow never chases a shake (see Helper::CameraVibrate).
    glm::vec3 shakeOffset{0.0f};

    struct Framing {
        glm::vec3 position{0.0f};
        float pitch = 0.0f;
    };
    // Where the camera would stand for the character where it is now.
    Framing Goal();

    void OnLateFrame() override;
    // Jumps to the framing at once.
    void Snap();

private:
    struct FieldPlaces {
        engine::Ref<Level> level;
        engine::Ref<SellManager> sell;
        std::vector<engine::Ref<engine::Collider>> colliders;
    };
    void Apply(glm::vec3 position, float degrees);
    void RefreshFields();
    std::vector<FieldPlaces> fields_;
    std::uint64_t fieldsAt_ = ~std::uint64_t{0};
    glm::vec3 appliedShake_{0.0f};
};

}  // namespace game
