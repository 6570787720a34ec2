// The per-world physics service: moves bodies, finds trigger pairs each fixed step, dispatches their
// callbacks, owns the layer matrix and queries. Depends on the engine core, colliders, shapes, grid.
//
// Each physics step, in the world's simulation phase:
//   1. Structural changes since the last step take effect: colliders and bodies that were enabled,
//      disabled, created, destroyed or reparented. A static collider that comes, goes, moves or changes
//      shape is taken out of the static grid and filed again on its own (the transforms tell which
//      moved, so this costs what moved); the grid is rebuilt only when statics arrive outside its
//      extent or in far greater numbers than it was built for. Colliders of bodies that pair as
//      statics (Body::pairsAsStatic) live in a grid of their own that follows every move.
//   2. Bodies that are not kinematic move, in the order they were enabled, sliding along solids.
//   3. Trigger pairs are found: one side at least a trigger, one side at least with a Body (on the
//      collider's object or up its parent chain), layers not ignored by the matrix, colliders of the
//      same body excluded. Two static colliders never pair; a collider of a body that pairs as a static
//      counts as a static here.
//   4. Against the pairs of the last step: Enter for a new pair, Stay for a pair that was there
//      already, Exit for a pair that is gone. Stay therefore starts on the step after Enter.
// Then, in the world's trigger-callback phase, the gathered events are dispatched: all Exits, then all
// Enters, then all Stays, each in a fixed pair order. Each side's callbacks go to every running
// component of its collider's object and, when the collider's Body is on a parent, of that
// parent's object; `other` is the collider on the far side. A side whose collider is no longer
// enabled in the scene receives nothing. A pair ended because a collider was disabled, deactivated or
// destroyed sends Exit to the side still there at the next step; when the departed collider was
// destroyed, `other` is an inert stand-in that carries its name, tag, layer, last pose and shape.
// Callbacks may enable, disable, create, destroy and move anything: it takes effect at the next step.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/HashGrid.hpp"
#include "engine/physics/Shapes.hpp"
#include "engine/physics/StaticGrid.hpp"

namespace engine {

class Body;
class Transform;

enum class QueryTriggers : std::uint8_t { Include, Ignore };

class Physics : public World::ServiceBase {
public:
    static constexpr int kLayerCount = 32;
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;

    explicit Physics(World& world);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The world's physics, made on first use.
    static Physics& Of(World& world);

    // Only bodies with useGravity feel it.
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // Side of a static grid cell; 0 picks it from the static colliders' sizes. Read at each rebuild.
    float gridCellSize = 0.0f;

    // Layers are 0..31 (an object's layer is taken modulo 32). Ignored pairs of layers neither block
    // each other nor make trigger pairs.
    void IgnoreLayerPair(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // Colliders whose shape overlaps the sphere, in a fixed order, written over `results`; answers
    // their number. Sees the colliders as the last step (or SyncTransforms) left them.
    std::size_t OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& results,
                              std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Include);
    // Brings the queries up to date with colliders changed since the last step, without stepping.
    void SyncTransforms();

    std::size_t staticColliderCount() const { return staticSlots_.size(); }
    std::size_t movingColliderCount() const { return moverSlots_.size(); }
    // Colliders of bodies that pair as statics, filed in their own grid.
    std::size_t trackedColliderCount() const { return tracked_.size(); }
    std::size_t triggerPairCount() const { return active_.size(); }
    // How many times the static grid has been built: once, then again only when statics arrive that
    // the grid was not built to hold (outside its extent, or far more than it was sized for).
    std::uint64_t staticGridBuilds() const { return gridBuilds_; }
    // Static and tracked colliders filed again (moved, reshaped, reparented) since the physics began.
    std::uint64_t staticRefiles() const { return refiles_; }

    // Run from the world's physics phases.
    void Simulate();
    void DispatchCallbacks();

private:
    friend class Collider;
    friend class Body;

    // Tracked: a collider of a body that pairs as statics.
    enum class Role : std::uint8_t { Free, Pending, Static, Moving, Tracked, Left };
    enum class EventKind : std::uint8_t { Exit, Enter, Stay };

    struct Entry {
        Collider* collider = nullptr;   // null once destroyed
        SceneObject* object = nullptr;  // the collider's, read without going through the collider
        Body* body = nullptr;           // refreshed at every step for moving colliders
        std::uint64_t leftAtStep = 0;   // the step count when it left; its Exits go out at the next step
        // The world's hierarchy version when the role was last worked out: a move needs the role
        // looked at again only when some parent changed since.
        std::uint64_t classifiedAt = 0;
        Role role = Role::Free;
        bool queued = false;          // in leaving_
        bool inGrid = false;          // filed in the static grid, with its shape in staticShapes_
        bool touched = false;         // in staticTouched_
        bool inTracked = false;       // filed in the tracked grid, with its shape in trackedShapes_
        bool trackedTouched = false;  // in trackedTouched_
        bool watching = false;        // its transform is watched on the physics' channel
    };
    // What a destroyed collider's stand-in shows to the callbacks of its last pairs.
    struct Departed {
        std::uint32_t slot;
        ColliderKind kind;
        ColliderShapeParams params;
        bool isTrigger;
        int layer;
        std::string name;
        std::string tag;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    struct Event {
        std::uint64_t pair;
        EventKind kind;
    };
    struct Obstacle {
        const Shape* shape;
        int layer;
    };
    struct OwnSolid {
        std::uint32_t mover;
        int layer;
        float thickness;
    };

    void Join(Collider& collider);
    void Leave(Collider& collider);
    void Forget(Collider& collider);
    void ShapeChanged(Collider& collider);
    void Join(Body& body);
    void Leave(Body& body);
    bool ForgetNewBody(Body& body);

    void Sync();
    void Classify(std::uint32_t slot);
    void SetRole(std::uint32_t slot, Role next);
    void UpdateWatch(std::uint32_t slot);
    void ReclassifySubtree(const Transform& root);
    void ForgetBodyInSubtree(const Transform& root, const Body& body);
    void TakeMoves();
    void RebuildStatics();
    void TouchStatic(std::uint32_t slot);
    void TouchTracked(std::uint32_t slot);
    void SyncStatics();
    void SyncTracked();
    void UnfileTracked(std::uint32_t slot);
    bool FileStatic(std::uint32_t slot);
    void UnfileStatic(std::uint32_t slot);
    void RebuildMoverList();
    void UpdateMovers();

    void MoveBodies(float dt);
    void MoveBody(Body& body, std::uint32_t bodyIndex, float dt);
    void GatherObstacles(std::uint32_t bodyIndex, const Bounds& swept);
    void ShiftOwnSolids(glm::vec3 delta);
    float WorstPenetration() const;

    void FindPairs();
    void MergePairs();

    bool Receives(std::uint32_t slot) const;
    // The component hook bit of a trigger callback.
    static std::uint8_t HookOf(EventKind kind);
    // Whether the collider's object or its body has a component taking that callback.
    bool Hears(std::uint32_t receiver, std::uint8_t hook) const;
    bool DeliverToObject(SceneObject& object, std::uint32_t receiver, std::uint32_t other, EventKind kind);
    void DeliverSide(std::uint32_t receiver, std::uint32_t other, EventKind kind);
    Collider* Resolve(std::uint32_t slot);
    Collider& Ghost(ColliderKind kind);
    void ReleaseSlots();
    void CompactBodies();

    bool Ignores(int a, int b) const { return (ignore_[a] >> b) & 1u; }
    static int LayerOf(const Collider& c);
    static Body* FindBody(const Collider& c);

    World& world_;
    // The physics' channel of transform changes: static and tracked colliders' transforms are watched.
    int channel_ = 0;
    std::uint32_t ignore_[kLayerCount] = {};

    // Every collider that is or was enabled, by slot; a slot is reused only after its last Exit went out.
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> pending_;
    std::vector<std::uint32_t> leaving_;
    std::vector<Departed> departed_;

    std::vector<Body*> bodies_;
    std::vector<Body*> newBodies_;
    bool bodyHoles_ = false;

    // Shapes and bounds of the filed static colliders, by slot: the grid's items are slots.
    std::vector<Shape> staticShapes_;
    std::vector<Bounds> staticBounds_;
    // The filed statics, in no particular order; staticIndex_ gives a slot's place in them.
    std::vector<std::uint32_t> staticSlots_;
    std::vector<std::uint32_t> staticIndex_;
    // Slots whose static role, pose or shape may have changed since the last step.
    std::vector<std::uint32_t> staticTouched_;
    StaticGrid grid_;
    std::size_t staticsAtBuild_ = 0;
    bool staticsDirty_ = false;
    std::uint64_t gridBuilds_ = 0;
    std::uint64_t refiles_ = 0;

    // Colliders of bodies that pair as statics: shapes by slot, the filed ones and where each sits.
    std::vector<Shape> trackedShapes_;
    std::vector<Bounds> trackedBounds_;
    std::vector<std::uint32_t> tracked_;
    std::vector<std::uint32_t> trackedIndex_;
    std::vector<std::uint32_t> trackedTouched_;
    HashGrid trackedGrid_;
    // Slots whose body (one that paired as statics) went; and the slots of this step's moved transforms.
    std::vector<std::uint32_t> reclassify_;
    std::vector<std::uint32_t> moved_;

    // Colliders with a Body, in slot order, with this step's shapes.
    std::vector<std::uint32_t> moverSlots_;
    std::vector<Shape> moverShapes_;
    std::vector<Bounds> moverBounds_;
    std::vector<std::uint32_t> moverBody_;
    std::vector<std::uint32_t> moverOrder_;
    std::vector<std::uint32_t> bodyMoverStart_;
    std::vector<std::uint32_t> bodyMovers_;
    std::vector<std::uint32_t> cursor_;
    bool moversDirty_ = false;

    // Scratch, kept between steps so a step allocates nothing once warm.
    std::vector<OwnSolid> ownSolids_;
    std::vector<Obstacle> obstacles_;
    std::vector<std::uint32_t> querySlots_;

    // Trigger pairs as (lower slot << 32 | higher slot), sorted.
    std::vector<std::uint64_t> found_;
    std::vector<std::uint64_t> active_;
    std::vector<std::uint64_t> nextActive_;
    std::vector<Event> events_;
    std::vector<Event> enters_;
    std::vector<Event> stays_;
    std::uint64_t stepCount_ = 0;

    // Stand-ins for destroyed colliders live in a world of their own that never runs a frame.
    std::unique_ptr<World> ghostWorld_;
    Collider* ghosts_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace engine
