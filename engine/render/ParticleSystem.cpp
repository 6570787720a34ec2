// Particle systems: emission, shapes, the step of the live particles and play, stop and clear over a
// tree of systems. Depends on the world, its random source and ParticleSimulator.
#include "engine/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/ParticleSimulator.hpp"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// A cycle shorter than this would spin the emission loop for no visible difference.
constexpr float kShortestCycle = 1e-3f;

// The system and every particle system below it, without gathering them into a list, so calling this
// every frame allocates nothing.
template <class F>
void ForEachInTree(SceneObject& object, F&& f) {
    for (const auto& c : object.components())
        if (auto* system = dynamic_cast<ParticleSystem*>(c.get())) f(*system);
    for (Transform* child : object.transform().children()) ForEachInTree(child->sceneObject(), f);
}

template <class F>
void ForSystems(ParticleSystem& self, bool withChildren, F&& f) {
    if (withChildren)
        ForEachInTree(self.sceneObject(), f);
    else
        f(self);
}

// The share of its life a particle has left, 1 at birth and 0 as it dies.
float LifeShare(const Particle& p) {
    return p.lifetime > 0.0f ? std::clamp(p.lifeLeft / p.lifetime, 0.0f, 1.0f) : 0.0f;
}

void Step(Particle& p, float dt, glm::vec3 gravity) {
    p.lifeLeft -= dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
}

}  // namespace

void ParticleSystem::OnCreate() {
    simulator_ = &ParticleSimulator::Of(world());
    simulator_->Add(*this);
    Prepare();
    // Child systems are created too and play on their own setting.
    if (playOnCreate) Play(false);
}

void ParticleSystem::OnRemoved() {
    if (simulator_) simulator_->Remove(*this);
    simulator_ = nullptr;
}

void ParticleSystem::Prepare() {
    if (!seeded_) {
        random_.Seed(useAutoRandomSeed ? world().random().NextU32() : randomSeed);
        seeded_ = true;
    }
    const std::size_t cap = static_cast<std::size_t>(std::max(particleLimit, 0));
    if (particles_.size() > cap) particles_.resize(cap);
    if (particles_.capacity() < cap) particles_.reserve(cap);
}

void ParticleSystem::Play(bool withChildren) {
    ForSystems(*this, withChildren, [](ParticleSystem& s) {
        if (s.emitting_) return;
        s.playing_ = true;
        s.emitting_ = true;
        s.cycleTime_ = 0.0f;
        s.rateCarry_ = 0.0f;
        if (!s.useAutoRandomSeed) {
            s.random_.Seed(s.randomSeed);
            s.seeded_ = true;
        }
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForSystems(*this, withChildren, [](ParticleSystem& s) {
        s.playing_ = false;
        s.emitting_ = false;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSystems(*this, withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

ParticleSystem::Pose ParticleSystem::CurrentPose() {
    Pose pose;
    pose.position = transform().worldPosition();
    pose.rotation = transform().worldRotation();
    const glm::vec3 pull = (simulator_ ? simulator_->gravity : ParticleSimulator::Of(world()).gravity) * gravityScale;
    pose.gravity = inWorldSpace ? pull : glm::inverse(pose.rotation) * pull;
    return pose;
}

float ParticleSystem::DrawnSize(const Particle& p) const {
    return p.size * (sizeAtEnd + (1.0f - sizeAtEnd) * LifeShare(p));
}

glm::vec4 ParticleSystem::DrawnColor(const Particle& p) const {
    glm::vec4 color = p.color;
    color.a *= alphaAtEnd + (1.0f - alphaAtEnd) * LifeShare(p);
    return color;
}

glm::mat4 ParticleSystem::simulationToWorld() const {
    if (inWorldSpace) return glm::mat4(1.0f);
    const Transform& t = transform();
    glm::mat4 m = glm::mat4_cast(t.worldRotation());
    m[3] = glm::vec4(t.worldPosition(), 1.0f);
    return m;
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    Prepare();
    EmitAged(count, 0.0f, CurrentPose());
}

void ParticleSystem::EmitAged(int count, float age, const Pose& pose) {
    const float density = simulator_ ? std::clamp(simulator_->density, 0.0f, 1.0f) : 1.0f;
    if (density < 1.0f) {
        // Carried over from call to call, so a stream of single births thins as evenly as one burst.
        const float owed = densityCarry_ + density * static_cast<float>(count);
        count = static_cast<int>(std::floor(owed));
        densityCarry_ = owed - static_cast<float>(count);
        if (count <= 0) return;
    }
    const std::size_t room = particles_.capacity() - particles_.size();
    const std::size_t n = std::min(static_cast<std::size_t>(count), room);
    for (std::size_t i = 0; i < n; ++i) {
        glm::vec3 position(0.0f);
        glm::vec3 direction(0.0f, 0.0f, 1.0f);
        switch (shape) {
            case ParticleShape::Sphere: {
                const float z = random_.Range(-1.0f, 1.0f);
                const float phi = random_.Range(0.0f, kTwoPi);
                const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
                direction = {ring * std::cos(phi), ring * std::sin(phi), z};
                // The cube root spreads points evenly through the volume rather than crowding the centre.
                position = direction * (shapeRadius * std::cbrt(random_.value()));
                break;
            }
            case ParticleShape::Cone: {
                const float phi = random_.Range(0.0f, kTwoPi);
                const float along = std::sqrt(random_.value());
                const glm::vec2 spoke(std::cos(phi), std::sin(phi));
                position = glm::vec3(spoke * (along * shapeRadius), 0.0f);
                const float tilt = glm::radians(std::clamp(shapeAngle, 0.0f, 90.0f)) * along;
                direction = glm::vec3(spoke * std::sin(tilt), std::cos(tilt));
                break;
            }
            case ParticleShape::Box:
                position = {random_.Range(-0.5f, 0.5f), random_.Range(-0.5f, 0.5f), random_.Range(-0.5f, 0.5f)};
                break;
        }
        position *= shapeScale;

        Particle p;
        p.lifetime = random_.Range(lifetime.min, lifetime.max);
        p.lifeLeft = p.lifetime;
        p.velocity = direction * random_.Range(startSpeed.min, startSpeed.max);
        p.size = random_.Range(startSize.min, startSize.max);
        p.color = startColor;
        p.position = position;
        if (inWorldSpace) {
            p.position = pose.position + pose.rotation * position;
            p.velocity = pose.rotation * p.velocity;
        }
        // Born part-way through the frame: it has already lived the rest of it.
        if (age > 0.0f) Step(p, age, pose.gravity);
        if (p.lifeLeft > 0.0f) particles_.push_back(p);
    }
}

void ParticleSystem::RunEmission(float frameTime, const Pose& pose) {
    const float cycle = std::max(duration, kShortestCycle);
    float left = frameTime;
    while (left > 0.0f && emitting_) {
        const float end = std::min(cycleTime_ + left, cycle);
        const float stretch = end - cycleTime_;
        if (!(stretch > 0.0f)) break;
        // Time of this frame still to come after this stretch of the cycle.
        const float after = left - stretch;
        for (const ParticleBurst& b : bursts)
            if (b.count > 0 && b.time >= cycleTime_ && b.time < end) EmitAged(b.count, end - b.time + after, pose);
        if (emitRate > 0.0f) {
            const float owed = rateCarry_ + emitRate * stretch;
            const int births = static_cast<int>(std::floor(owed));
            // The k-th birth falls where the running total passes k, so a stream stays even at any frame rate.
            for (int k = 1; k <= births; ++k) {
                const float at = (static_cast<float>(k) - rateCarry_) / emitRate;
                EmitAged(1, std::max(0.0f, stretch - at) + after, pose);
            }
            rateCarry_ = owed - static_cast<float>(births);
        }
        left = after;
        cycleTime_ = end;
        if (cycleTime_ >= cycle) {
            if (looping)
                cycleTime_ = 0.0f;
            else
                emitting_ = false;
        }
    }
}

void ParticleSystem::Advance(float frameTime) {
    if (!(frameTime > 0.0f)) return;
    Prepare();
    const Pose pose = CurrentPose();
    // In place and in order, so indices from GetParticles keep their order across frames.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        Step(p, frameTime, pose.gravity);
        if (p.lifeLeft > 0.0f) particles_[kept++] = p;
    }
    particles_.resize(kept);
    if (emitting_) RunEmission(frameTime, pose);
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.assign(particles_.begin(), particles_.end());
    return particleCount();
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
    Prepare();
    const std::size_t cap = particles_.capacity();
    if (particles.data() == particles_.data()) {
        // Handed our own particles back: keep the living ones in place.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < particles_.size() && i < particles.size(); ++i)
            if (particles_[i].lifeLeft > 0.0f) particles_[kept++] = particles_[i];
        particles_.resize(kept);
        return;
    }
    particles_.clear();
    for (const Particle& p : particles) {
        if (particles_.size() == cap) break;
        if (p.lifeLeft > 0.0f) particles_.push_back(p);
    }
}

}  // namespace engine
