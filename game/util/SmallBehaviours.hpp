// Small components that level and interface content attach to objects: followers, an orientation
// keeper, a relay from animation events to callbacks, particle helpers and a frame-rate label.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/view/Camera.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Text.hpp"

namespace game {

// Follows a target on the ground plane, keeping its own height.
class FollowObjectOnXZ : public engine::Component {
public:
    engine::Ref<engine::Transform> followTarget;
    void OnFrame() override;
};

class FollowPlayerPosition : public engine::Component {
public:
    void OnFrame() override;
};

// Keeps the placement relative to the target it had on its first frame; rotation is not followed.
class FollowTarget : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    glm::vec3 offset{0.0f};
    void OnFirstFrame() override;
    void OnFrame() override;
};

// Turns with its parent about y and z but holds its x angle at 0.
class MantainXRotation : public engine::Component {
public:
    void OnFrame() override;
};

// Relays an authored clip event named "Action" to its listeners.
class AnimationEvent : public engine::Component {
public:
    std::vector<std::function<void()>> actionsList;
    void Action();
    void OnAnimationEvent(const engine::AnimationEvent& event) override;
};

class ClearParticles : public engine::Component {
public:
    static ClearParticles* instance;
    engine::Ref<engine::ParticleSystem> ps;
    engine::Ref<engine::Camera> m_cam;
    float timeDelay = 0.0f;
    float currentTime = 0.0f;
    void OnCreate() override;
    void OnFrame() override;
    void OnRemoved() override;
};

class ParticleCollisionHandler : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> part;
    void OnCreate() override;
};

class FPSCounter : public engine::Component {
public:
    engine::Ref<engine::Text> _fpsText;
    float _hudRefreshRate = 0.5f;
    float _timer = 0.0f;
    void OnFrame() override;
};

// An authoring tool that scatters trees; it does nothing while the game runs.
class ForestCreator : public engine::Component {
public:
    std::vector<engine::PrefabPtr> trees;
    int treeNumber = 0;
    std::vector<engine::Ref<engine::Transform>> points;
    float minDistBetweenTrees = 1.0f;
    bool randomSize = false;
    float minSize = 1.0f;
    float maxSize = 1.0f;
    std::vector<glm::vec4> previewGradient;
};

class NewBehaviourScript : public engine::Component {};

}  // namespace game
