// Pieces the rope tests share: a hose scene (rig with solver and updater, hose child, two attachment
// objects), a field of cell colliders, chain readers and an allocation counter for steady-state checks.
#pragma once
#include <cmath>
#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/rope/Rope.hpp"
#include "engine/rope/RopeCollider.hpp"
#include "engine/rope/RopeColliderWorld.hpp"
#include "engine/rope/RopeCursor.hpp"
#include "engine/rope/RopeFixedUpdater.hpp"
#include "engine/rope/RopePathSmoother.hpp"
#include "engine/rope/RopeSolver.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define ROPE_TEST_COUNTS_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROPE_TEST_COUNTS_ALLOCATIONS 1
#endif
#endif
#ifdef ROPE_TEST_COUNTS_ALLOCATIONS
// From the sanitizer runtime's allocator interface (its header is not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace rope_test {

constexpr float kFrame = 1.0f / 70.0f;

inline void Frames(engine::World& world, int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
}
inline void Seconds(engine::World& world, float seconds) {
    Frames(world, static_cast<int>(std::lround(seconds * 70.0f)));
}

struct HoseSetup {
    glm::vec3 start{0.0f, 0.05f, 0.0f};
    glm::vec3 end{10.0f, 0.05f, 0.0f};
    float length = 0.0f;  // zero: the gap
    float resolution = 0.3f;
    float thickness = 0.05f;
    // Runs on the rope before the scene is spawned (the rope builds on creation).
    std::function<void(engine::Rope&)> configure = nullptr;
};

struct Hose {
    engine::SceneObject* rig = nullptr;
    engine::RopeSolver* solver = nullptr;
    engine::RopeFixedUpdater* updater = nullptr;
    engine::SceneObject* object = nullptr;
    engine::Rope* rope = nullptr;
    engine::RopeCursor* cursor = nullptr;
    engine::RopePathSmoother* smoother = nullptr;
    engine::SceneObject* back = nullptr;
    engine::SceneObject* station = nullptr;
};

// The game's arrangement: the solver and its updater on the rig, the hose a child of it, its ends on the
// character's back and the station.
inline Hose MakeHose(engine::World& world, const HoseSetup& setup = {}) {
    Hose h;
    h.back = &world.CreateObject("Back");
    h.back->transform().SetWorldPosition(setup.start);
    h.station = &world.CreateObject("Station");
    h.station->transform().SetWorldPosition(setup.end);
    h.rig = &world.CreateObject("HoseRig");
    h.solver = &h.rig->AddComponent<engine::RopeSolver>();
    h.updater = &h.rig->AddComponent<engine::RopeFixedUpdater>();
    h.object = &world.CreateObject("Hose", h.rig);
    h.rope = &h.object->AddComponent<engine::Rope>();
    h.rope->resolution = setup.resolution;
    h.rope->thickness = setup.thickness;
    h.rope->initialLength = setup.length;
    h.rope->startAttachment = &h.back->transform();
    h.rope->endAttachment = &h.station->transform();
    if (setup.configure) setup.configure(*h.rope);
    h.cursor = &h.object->AddComponent<engine::RopeCursor>();
    h.smoother = &h.object->AddComponent<engine::RopePathSmoother>();
    world.Spawn(*h.back);
    world.Spawn(*h.station);
    world.Spawn(*h.rig);
    return h;
}

// Particle positions along the chain, start to end.
inline std::vector<glm::vec3> Chain(const engine::Rope& rope) {
    std::vector<glm::vec3> out;
    if (rope.elements().empty()) return out;
    out.push_back(rope.ParticleWorldPosition(rope.elements().front().first));
    for (const auto& e : rope.elements()) out.push_back(rope.ParticleWorldPosition(e.second));
    return out;
}

inline std::vector<int> ChainParticles(const engine::Rope& rope) {
    std::vector<int> out;
    if (rope.elements().empty()) return out;
    out.push_back(rope.elements().front().first);
    for (const auto& e : rope.elements()) out.push_back(e.second);
    return out;
}

// Of the free particles: a pinned end moves with its attachment, however fast that is.
inline float MaxSpeed(const engine::Rope& rope) {
    float m = 0.0f;
    for (int p : ChainParticles(rope)) {
        if ((p == rope.firstParticle() && rope.startAttachment) || (p == rope.lastParticle() && rope.endAttachment))
            continue;
        m = std::max(m, glm::length(rope.ParticleVelocity(p)));
    }
    return m;
}

inline float MaxDisplacement(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    float m = 0.0f;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) m = std::max(m, glm::distance(a[i], b[i]));
    return m;
}

inline bool AllFinite(const std::vector<glm::vec3>& points) {
    for (const glm::vec3& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

inline float MinHeight(const std::vector<glm::vec3>& points) {
    float m = 1e30f;
    for (const glm::vec3& p : points) m = std::min(m, p.y);
    return m;
}

struct Field {
    engine::SceneObject* root = nullptr;
    std::vector<engine::RopeCollider*> cells;
};

// Sand cells in a block nx cells along x and nz along z, `cell` wide and `height` tall standing on the
// ground, the first one's corner at `corner`, each inflated by `thickness` for the hose.
inline Field MakeField(engine::World& world, int nx, int nz, float cell, float height, float thickness, glm::vec3 corner) {
    Field f;
    f.root = &world.CreateObject("Field");
    f.root->transform().SetWorldPosition(corner);
    f.cells.reserve(static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz));
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            engine::SceneObject& o = world.CreateObject("Cell", f.root);
            o.transform().SetPosition(
                {(static_cast<float>(x) + 0.5f) * cell, 0.0f, (static_cast<float>(z) + 0.5f) * cell});
            auto& c = o.AddComponent<engine::RopeCollider>();
            c.SetBox({cell, height, cell}, {0.0f, height * 0.5f, 0.0f});
            c.SetThickness(thickness);
            f.cells.push_back(&c);
        }
    world.Spawn(*f.root);
    return f;
}

// A square block of n x n sand cells.
inline Field MakeField(engine::World& world, int n, float cell, float height, float thickness,
                       glm::vec3 corner = glm::vec3(0.0f)) {
    return MakeField(world, n, n, cell, height, thickness, corner);
}

// Lays the chain along a polyline, each element at its rest length from the one before, and puts the
// attachments where the chain then starts and ends (the last leg is followed past its corner if the
// polyline is too short).
inline void LayAlong(Hose& h, const std::vector<glm::vec3>& path) {
    const auto [first, last] = h.rope->LayAlong(path);
    h.back->transform().SetWorldPosition(first);
    h.station->transform().SetWorldPosition(last);
}

// The game's long hose laid in three passes over a 40 x 40 field of half-unit cells, joined by turns.
inline std::vector<glm::vec3> ThreePasses(float y) {
    return {{2, y, 3}, {18, y, 3}, {18, y, 10}, {2, y, 10}, {2, y, 17}, {18, y, 17}};
}

// Counts heap allocations while it is alive, through the address sanitizer's allocation hooks.
class AllocationCount {
public:
    static constexpr bool kAvailable =
#ifdef ROPE_TEST_COUNTS_ALLOCATIONS
        true;
#else
        false;
#endif
    AllocationCount() {
#ifdef ROPE_TEST_COUNTS_ALLOCATIONS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        (void)installed;
#endif
        Counter() = 0;
        Counting() = true;
    }
    ~AllocationCount() { Counting() = false; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    long count() const { return Counter(); }

private:
    static long& Counter() {
        static long n = 0;
        return n;
    }
    static bool& Counting() {
        static bool on = false;
        return on;
    }
#ifdef ROPE_TEST_COUNTS_ALLOCATIONS
    static void OnMalloc(const volatile void*, std::size_t) {
        if (Counting()) ++Counter();
    }
    static void OnFree(const volatile void*) {}
#endif
};

}  // namespace rope_test
