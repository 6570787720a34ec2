// Small shared routines: timed transitions (resumable routines a component starts and runs), and
// vector, curve and bit arithmetic.
//
//   StartRoutine(Helper::IEMove(&sceneObject(), goal, 0.5f));
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"

namespace game {

class Helper {
public:
    // Timed transitions: from the current value to the goal over the duration (0 or less: at once),
    // ending exactly on the goal. A target destroyed meanwhile ends the routine.
    static engine::Routine IEMove(engine::Ref<engine::SceneObject> go, glm::vec3 newPos, float timeToMove);
    static engine::Routine IEMoveRotate(engine::Ref<engine::SceneObject> go, glm::vec3 newPos, glm::quat newRot,
                                        float timeToMove);
    static engine::Routine IEScale(engine::Ref<engine::SceneObject> go, glm::vec3 newScale, float timeToMove);
    static engine::Routine IEScale(engine::Ref<engine::SceneObject> go, glm::vec3 from, glm::vec3 to, float timeToMove);
    static engine::Routine IEMoveSliderValue(engine::Ref<engine::Slider> slider, float value, float timeToChange,
                                             float maxValue);
    // out: opaque white to transparent black; otherwise the reverse.
    static engine::Routine IEFade(engine::Ref<engine::Image> image, bool out, float timeToFade);
    static engine::Routine IEFade(engine::Ref<engine::SpriteRenderer> sprite, bool out, float timeToFade);
    static engine::Routine IEIncrementTextValue(engine::Ref<engine::Text> txt, float a, float b, float time);
    static engine::Routine IEIncrementTextValue(engine::Ref<engine::Text> txt, float a, float b, float time, float delay);

    static engine::Routine IEChangeActiveState(engine::Ref<engine::SceneObject> go, bool state, float delay);
    static engine::Routine SetBoolAnimator(engine::Ref<engine::Animator> anmtr, std::string param, bool state,
                                           float delay);
    static engine::Routine SetIntAnimator(engine::Ref<engine::Animator> anmtr, std::string param, int value, float delay);
    static engine::Routine SetFloatAnimator(engine::Ref<engine::Animator> anmtr, std::string param, float value,
                                            float delay);
    static engine::Routine IETextWriter(engine::Ref<engine::Text> txtObject, std::string textToType, float timePerLetter);
    // Shakes the main camera seven times; it stays at its last shaken position (a camera that follows
    // the character: that far off its framing). Nothing happens with reduced motion switched on in
    // the settings.
    static engine::Routine CameraVibrate();

    static glm::vec3 GetVectorX(float x) { return {x, 0.0f, 0.0f}; }
    static glm::vec3 GetVectorY(float y) { return {0.0f, y, 0.0f}; }
    static glm::vec3 GetVectorZ(float z) { return {0.0f, 0.0f, z}; }
    static glm::vec3 GetVector3(float x, float y, float z) { return {x, y, z}; }
    static glm::vec3 GetVector3FromVector2(glm::vec2 v, bool x, bool y, bool z);
    static float GetPercentFromRange(float target, float min, float max) { return (target - min) / (max - min); }
    static float GetPercent(float target, float max) { return target * 100.0f / max; }
    static glm::vec3 DirectionalVector(glm::vec3 origin, glm::vec3 target) { return target - origin; }
    // The rotation about the forward axis that turns up (0, 1) towards target − origin.
    static glm::quat LookAt2D(glm::vec2 origin, glm::vec2 target);
    static float LookAt2DAngle(glm::vec2 origin, glm::vec2 target);
    static glm::vec3 LookAt2DEuler(glm::vec2 origin, glm::vec2 target) {
        return {0.0f, 0.0f, LookAt2DAngle(origin, target)};
    }
    static float AngleDifferenceBetweenTwoVectors(glm::vec3 originPos, glm::vec3 originDir, glm::vec3 targetPos);
    static glm::vec3 GetSurfaceNormal(glm::vec3 a, glm::vec3 b, glm::vec3 c) { return glm::cross(b - a, c - a); }
    static int GetRightmostSetBit(int n);
    // Draws from [min, max) until a value not in the list comes up, appends and answers it. Throws
    // std::invalid_argument when the list already holds every value of the range.
    static int GetNonRepeatedNumber(std::vector<int>& list, int min, int max);

    // Curves take t folded into [0, 1] by ping-pong (0 → 0, 1 → 1, 1.5 → 0.5, 2 → 0).
    static float BounceUnit(float t);
    static glm::vec3 QuadraticBezierPoint(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, float t);
    static glm::vec3 CubicBezierPoint(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t);
    static glm::vec3 QuadraticBezierPointCasteljau(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, float t);
    static glm::vec3 CubicBezierPointCasteljau(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t);

    // res + 1 points round an ellipse in the xz plane, turned rotZ degrees about the forward axis;
    // the last repeats the first. res must be at least 1.
    std::vector<glm::vec3> CreateEllipse(glm::vec2 elipseSize, glm::vec3 elipseCenter, float rotZ, int res) const;
};

}  // namespace game
