/*
 * Lays simulated hoses on box and sphere colliders and checks where their particles end up and
 * when the collider grid is rebuilt. Colliders are set up through RopeCollider, the stepping
 * solver of a hose picks up their changes, and RopeColliderWorld reports the resulting counts. A
 * change therefore shows only after frames have run with a hose in the world. Clearances are
 * measured from particle centres, so they include the rope's thickness plus the collider's, with
 * 2e-3 of tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "RopeTestKit.hpp"

namespace engine {
namespace {

using namespace rope_test;

// A hose held 2.5 above the ground across a shape under its middle, with slack so it drapes onto it.
struct Drape {
    // Declared first and so destroyed last: block and collider point to objects that live in it.
    World world;
    Hose hose;
    SceneObject* block = nullptr;
    RopeCollider* collider = nullptr;

    explicit Drape(const std::function<void(RopeCollider&)>& shape) {
        block = &world.CreateObject("Block");
        collider = &block->AddComponent<RopeCollider>();
        shape(*collider);
        world.Spawn(*block);
        // Seven units of hose over a span of six would sag about 1.6 if nothing were in the way,
        // down to a height of about 0.9. That is below the box tops at 1.0 and the sphere top at
        // 1.2 used here, so the hose has to come to rest on them.
        hose = MakeHose(world, {.start = {-3, 2.5f, 0}, .end = {3, 2.5f, 0}, .length = 7.0f});
    }
    std::vector<glm::vec3> chain() const { return Chain(*hose.rope); }
};

// Signed distance from p to the axis-aligned box.
float BoxDistance(glm::vec3 p, glm::vec3 center, glm::vec3 size) {
    // Per axis, how far p is beyond the face, negative when inside. Outside, the positive parts
    // give the distance; inside, the largest component is the nearest face. For a box of height 1
    // centred at 0.5, a point over the middle at 1.2 gives 0.2 and one at 0.9 gives -0.1.
    const glm::vec3 q = glm::abs(p - center) - size * 0.5f;
    return glm::length(glm::max(q, glm::vec3(0.0f))) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
}

TEST(RopeCollider, HoseRestsOnTheInflatedShape) {
    struct Case {
        const char* name;
        bool box;
        float thickness;
    };
    const Case cases[] = {{"box", true, 0.0f},
                          {"thick box", true, 0.1f},
                          {"sphere", false, 0.0f},
                          {"thick sphere", false, 0.1f}};
    const glm::vec3 boxCenter{0, 0.5f, 0}, boxSize{2, 1, 4};
    const glm::vec3 sphereCenter{0, 0.2f, 0};
    const float sphereRadius = 1.0f;
    for (const Case& c : cases) {
        Drape d([&](RopeCollider& col) {
            if (c.box)
                col.SetBox(boxSize, glm::vec3(0, 0.5f, 0));
            else
                col.SetSphere(sphereRadius, glm::vec3(0, 0.2f, 0));
            col.SetThickness(c.thickness);
        });
        // Both thicknesses count, because the particles are centre points: the thick box keeps
        // them 0.1 further off than the plain one.
        const float gap = d.hose.rope->thickness + c.thickness;
        float closest = 1e9f;
        for (int f = 0; f < 280; ++f) {
            d.world.Frame(kFrame);
            for (const glm::vec3& p : d.chain()) {
                const float dist =
                    c.box ? BoxDistance(p, boxCenter, boxSize) : glm::distance(p, sphereCenter) - sphereRadius;
                // Checked in every frame, so a particle that dips into the shape while falling
                // fails even if it is pushed out later.
                ASSERT_GE(dist, gap - 2e-3f) << c.name << " frame " << f;
                closest = std::min(closest, dist);
            }
        }
        // Resting on it, not merely missing it.
        EXPECT_NEAR(closest, gap, 2e-3f) << c.name;
        EXPECT_LT(MaxSpeed(*d.hose.rope), 0.5f) << c.name;
    }
}

TEST(RopeCollider, ThickerColliderLiftsTheHose) {
    Drape d([](RopeCollider& c) { c.SetBox({2, 1, 4}, {0, 0.5f, 0}); });
    Seconds(d.world, 3.0f);
    auto& colliders = RopeColliderWorld::For(d.world);
    const auto rebuilds = colliders.rebuildCount();
    // The box reaches to x = 1 on either side. Staying within 0.9 leaves out the particles that
    // hang down past its edges, which would be lower than its top.
    const float lowOver = [&] {
        float y = 1e9f;
        for (const glm::vec3& p : d.chain())
            if (std::abs(p.x) < 0.9f) y = std::min(y, p.y);
        return y;
    }();
    EXPECT_NEAR(lowOver, 1.0f + d.hose.rope->thickness, 2e-3f);

    d.collider->SetThickness(0.25f);
    Seconds(d.world, 2.0f);
    // One change costs one rebuild, however many steps follow it.
    EXPECT_EQ(colliders.rebuildCount(), rebuilds + 1);
    float y = 1e9f;
    for (const glm::vec3& p : d.chain())
        if (std::abs(p.x) < 0.9f) y = std::min(y, p.y);
    // The box top is at 1.0 and its thickness now adds 0.25, so the hose rests a quarter unit
    // higher than before.
    EXPECT_NEAR(y, 1.0f + 0.25f + d.hose.rope->thickness, 2e-3f);
}

TEST(RopeCollider, GridRebuildsOnlyWhenAColliderChangesOrLeavesTheGrid) {
    struct Case {
        const char* change;
        std::function<void(World&, Field&)> apply;
        std::size_t colliders;  // enabled afterwards
        // True when the change must add exactly one rebuild, false when it must add none.
        bool rebuilds;
    };
    const Case cases[] = {
        {"nothing", [](World&, Field&) {}, 16, false},
        {"same thickness again", [](World&, Field& f) { f.cells[3]->SetThickness(0.03f); }, 16, false},
        {"cell moved",
         [](World&, Field& f) {
             // Four cells of 0.5 make a field 2 units wide, so this one ends up well outside it.
             f.cells[3]->transform().SetPosition({9, 0, 9});
         },
         16, true},
        {"cell turned",
         [](World&, Field& f) {
             f.cells[3]->transform().SetAngles({0, 30, 0});
         },
         16, true},
        {"cell scaled",
         [](World&, Field& f) {
             f.cells[3]->transform().SetScale({1, 2, 1});
         },
         16, true},
        {"field moved",
         [](World&, Field& f) {
             // All 16 cells move with their root, yet they share a single rebuild.
             f.root->transform().SetWorldPosition({0, 0.1f, 0});
         },
         16, true},
        {"cell moved among the cells",
         [](World&, Field& f) { f.cells[3]->transform().SetPosition(f.cells[5]->transform().position()); }, 16, false},
        {"thickness", [](World&, Field& f) { f.cells[3]->SetThickness(0.2f); }, 16, true},
        {"shape", [](World&, Field& f) { f.cells[3]->SetSphere(0.3f); }, 16, true},
        {"component disabled", [](World&, Field& f) { f.cells[3]->SetEnabled(false); }, 15, false},
        {"object inactive", [](World&, Field& f) { f.cells[3]->sceneObject().SwitchOn(false); }, 15, false},
        {"field inactive", [](World&, Field& f) { f.root->SwitchOn(false); }, 0, false},
        {"destroyed", [](World& w, Field& f) { w.Destroy(f.cells[3]->sceneObject()); }, 15, false},
        {"added",
         [](World& w, Field& f) {
             SceneObject& o = w.CreateObject("Extra", f.root);
             o.AddComponent<RopeCollider>().SetBox({0.5f, 0.2f, 0.5f});
             w.Spawn(o);
         },
         17, true},
        {"added among the cells",
         [](World& w, Field& f) {
             SceneObject& o = w.CreateObject("Extra", f.root);
             // Taking the place of cell 5 keeps the newcomer within the space the grid already
             // covers, so the count rises to 17 without a rebuild.
             o.transform().SetPosition(f.cells[5]->transform().position());
             auto& c = o.AddComponent<RopeCollider>();
             // Centred 0.1 up, the 0.2 high box spans 0 to 0.2, the cell height given to
             // MakeField; the thickness below matches the cells' too.
             c.SetBox({0.5f, 0.2f, 0.5f}, {0.0f, 0.1f, 0.0f});
             c.SetThickness(0.03f);
             w.Spawn(o);
         },
         17, false},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, since the changes would otherwise pile up.
        World world;
        // The grid is refreshed by the stepping solver of a hose lying over the cells.
        MakeHose(world, {.start = {0, 0.5f, 1}, .end = {2, 0.5f, 1}, .length = 2.5f});
        Field field = MakeField(world, 4, 0.5f, 0.2f, 0.03f);
        Seconds(world, 0.5f);
        auto& colliders = RopeColliderWorld::For(world);
        // Taken after half a second of stepping, so the first build is already counted and only
        // the change can add to it.
        const auto before = colliders.rebuildCount();
        c.apply(world, field);
        Seconds(world, 0.5f);
        EXPECT_EQ(colliders.colliderCount(), c.colliders) << c.change;
        EXPECT_EQ(colliders.rebuildCount(), before + (c.rebuilds ? 1u : 0u)) << c.change;
        // Disabled and destroyed colliders must leave the shape list as well, even where the grid
        // is not rebuilt.
        EXPECT_EQ(colliders.shapes().size(), c.colliders) << c.change;
    }
}

TEST(RopeCollider, MovedAndDisabledCollidersTakeEffectAtTheNextStep) {
    Drape d([](RopeCollider& c) { c.SetBox({2, 1, 4}, {0, 0.5f, 0}); });
    Seconds(d.world, 3.0f);
    auto lowestOver = [&] {
        float y = 1e9f;
        for (const glm::vec3& p : d.chain())
            if (std::abs(p.x) < 0.5f) y = std::min(y, p.y);
        return y;
    };
    ASSERT_NEAR(lowestOver(), 1.0f + d.hose.rope->thickness, 2e-3f);
    // The block rises half a unit over half a second: the hose over it rides up with it.
    for (int f = 1; f <= 35; ++f) {
        // The box is centred 0.5 above its object, so as the object goes from 0 to 0.5 the top
        // goes from 1.0 to 1.5. Small steps of 0.5 / 35 a frame let the hose be carried up.
        d.block->transform().SetWorldPosition({0, 0.5f * static_cast<float>(f) / 35.0f, 0});
        d.world.Frame(kFrame);
    }
    Seconds(d.world, 1.0f);
    EXPECT_NEAR(lowestOver(), 1.5f + d.hose.rope->thickness, 2e-3f);
    // Switched off: the hose sags through the space the block still takes up.
    d.collider->SetEnabled(false);
    Seconds(d.world, 3.0f);
    float deepest = 1e9f;
    // The box centre is now 0.5 + 0.5 = 1.0. Negative distances are inside: a free hose sagging to
    // about 0.9 gives |0.9 - 1.0| - 0.5 = -0.4, well past the -0.2 asked for.
    for (const glm::vec3& p : d.chain()) deepest = std::min(deepest, BoxDistance(p, {0, 1.0f, 0}, {2, 1, 4}));
    EXPECT_LT(deepest, -0.2f);
    EXPECT_EQ(RopeColliderWorld::For(d.world).colliderCount(), 0u);
}

TEST(RopeCollider, HoseNeverSinksIntoAFieldOfCells) {
    World world;
    constexpr float kHeight = 0.2f, kThickness = 0.03f;
    Field field = MakeField(world, 40, 0.5f, kHeight, kThickness);
    ASSERT_EQ(field.cells.size(), 1600u);
    Hose h = MakeHose(world, {.start = {2, 1.5f, 2}, .end = {12, 1.5f, 4}, .length = 14.0f});
    const float floor = kHeight + kThickness + h.rope->thickness;
    // Dropped onto the cells, then dragged across them while paying out.
    for (int f = 0; f < 7 * 70; ++f) {
        // The first frames let the hose settle. After that t runs from 1/70 to almost 5, taking
        // the held end from about (2, 2) to (7, 12) in x and z while the length grows from 14 to
        // 19. The end also drops from 1.5 to 0.6 in the first of these frames.
        if (f > 140) {
            const float t = static_cast<float>(f - 140) / 70.0f;
            h.back->transform().SetWorldPosition({2.0f + t, 0.6f, 2.0f + 2.0f * t});
            h.cursor->ChangeLength(14.0f + t);
        }
        world.Frame(kFrame);
        for (const glm::vec3& p : Chain(*h.rope)) {
            // The floor applies only over the 40 * 0.5 = 20 units of cells; beyond them a particle
            // may lie lower.
            if (p.x > 0.0f && p.x < 20.0f && p.z > 0.0f && p.z < 20.0f) {
                ASSERT_GE(p.y, floor - 2e-3f) << "frame " << f << " at " << p.x << ", " << p.z;
            }
        }
    }
    float lowest = 1e9f;
    for (const glm::vec3& p : Chain(*h.rope)) lowest = std::min(lowest, p.y);
    EXPECT_NEAR(lowest, floor, 2e-3f);                            // lying on the cells
    // Moving the hose must not count as a collider change.
    EXPECT_EQ(RopeColliderWorld::For(world).rebuildCount(), 1u);  // nothing moved: built once
}

// An end yanked across the field in one frame drags its neighbours further than they were going: they
// must still land on the cells, not in them.
TEST(RopeCollider, HoseYankedAcrossTheFieldStaysOnTheCells) {
    struct Yank {
        const char* what;
        glm::vec3 to;
    };
    const Yank yanks[] = {
        {"down onto the cells", {3.0f, 0.35f, 3.0f}},
        {"across and down", {9.0f, 0.35f, 8.0f}},
        {"along the field, low", {14.0f, 0.4f, 2.0f}},
    };
    for (const Yank& y : yanks) {
        World world;
        constexpr float kHeight = 0.2f, kThickness = 0.03f;
        Field field = MakeField(world, 40, 0.5f, kHeight, kThickness);
        Hose h = MakeHose(world, {.start = {2, 3.0f, 2}, .end = {12, 0.4f, 4}, .length = 14.0f});
        const float floor = kHeight + kThickness + h.rope->thickness;
        Seconds(world, 2.0f);
        // Set between two frames, so the whole way is covered in one: about 3 units in the first
        // case and 12 in the last. The targets, at 0.35 and 0.4, are above the cells' 0.23, so it
        // is the dragged neighbours that could sink.
        h.back->transform().SetWorldPosition(y.to);
        for (int f = 0; f < 70; ++f) {
            world.Frame(kFrame);
            for (const glm::vec3& p : Chain(*h.rope)) {
                if (p.x > 0.0f && p.x < 20.0f && p.z > 0.0f && p.z < 20.0f) {
                    ASSERT_GE(p.y, floor - 2e-3f) << y.what << ", frame " << f << " at " << p.x << ", " << p.z;
                }
            }
        }
    }
}

}  // namespace
}  // namespace engine
