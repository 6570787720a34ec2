/*
 * Checks that World::Clone builds a fresh tree by running a prefab's build function and puts the
 * root at the requested world pose. The function counts its runs, which lets the tests tell a
 * rebuild from a copy of live state. One table covers clones at the top level and under a moved,
 * turned or scaled parent. A separate test clones a live object that has been changed since it was
 * made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/World.hpp"

namespace {

using engine::SceneObject;
using engine::Transform;

class Crate : public engine::Component {
public:
    explicit Crate(int startHp) : hp(startHp) {}
    // Set by the hook alone, so a true value shows that the component went through creation and
    // not just its constructor.
    void OnCreate() override { created = true; }
    int hp;
    bool created = false;
};

// The prefab keeps a reference to builds, so the counter must outlive every clone made from it.
// The root is created first because the lid needs it as parent, and the lid's position is relative
// to that root.
engine::PrefabPtr CratePrefab(int& builds) {
    return engine::MakePrefab("Crate", [&builds](engine::World& w) -> SceneObject& {
        ++builds;
        auto& root = w.CreateObject("Crate");
        root.AddComponent<Crate>(3);
        auto& lid = w.CreateObject("Lid", &root);
        lid.transform().SetPosition({0.0f, 1.0f, 0.0f});
        lid.AddComponent<Crate>(1);
        return root;
    });
}

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

struct CloneCase {
    const char* name;
    bool underParent;
    float parentScale;
};

class CoreClone : public ::testing::TestWithParam<CloneCase> {};

TEST_P(CoreClone, PlacesTheRootAtTheGivenWorldPoseAndSpawnsTheTree) {
    const CloneCase& c = GetParam();
    int builds = 0;
    engine::World world;
    auto prefab = CratePrefab(builds);
    auto& shelf = world.CreateObject("Shelf");
    shelf.transform().SetWorldPosition({5.0f, 0.0f, -2.0f});
    // With the shelf moved and turned, a pose wrongly taken as local to the parent would end up
    // somewhere else and fail the position check below.
    shelf.transform().SetWorldRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    shelf.transform().SetScale(glm::vec3(c.parentScale));
    world.Spawn(shelf);
    const glm::vec3 position(1.0f, 2.0f, 3.0f);
    const glm::quat rotation = glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(0, 1, 1)));

    SceneObject& crate = world.Clone(prefab, position, rotation, c.underParent ? &shelf.transform() : nullptr);

    EXPECT_EQ(builds, 1);
    EXPECT_EQ(crate.transform().parent(), c.underParent ? &shelf.transform() : nullptr);
    ExpectNear(crate.transform().worldPosition(), position);
    // A quaternion and its negation are the same rotation, so a dot product of 1 or -1 counts as a
    // match.
    EXPECT_NEAR(std::abs(glm::dot(crate.transform().worldRotation(), rotation)), 1.0f, 1e-5f);
    // The lid travels with its root, scaled by whatever the root sits under.
    const float scale = c.underParent ? c.parentScale : 1.0f;
    Transform* lid = crate.transform().Find("Lid");
    ASSERT_NE(lid, nullptr);
    // The lid sits one unit up in the root's space. Under a shelf scaled by 2 that becomes two
    // units, turned by the root's rotation, so the parent's scale does reach the clone's children.
    ExpectNear(lid->worldPosition(), position + rotation * glm::vec3(0.0f, scale, 0.0f));
    EXPECT_TRUE(crate.spawned());
    EXPECT_TRUE(crate.Get<Crate>()->created);
    // Spawning has to reach the child too, not just the returned root.
    EXPECT_TRUE(lid->sceneObject().Get<Crate>()->isRunning());
    EXPECT_EQ(crate.prefab(), prefab);
}

// The row's name becomes part of the test name, where googletest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, CoreClone,
                         ::testing::Values(CloneCase{"AtRoot", false, 1.0f}, CloneCase{"UnderTurnedParent", true, 1.0f},
                                           CloneCase{"UnderScaledTurnedParent", true, 2.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CoreCloneLive, CloningALiveObjectRunsItsPrefabAgain) {
    int builds = 0;
    engine::World world;
    auto prefab = CratePrefab(builds);
    // GLM's quaternion constructor takes w first, so this is the identity rotation.
    SceneObject& first = world.Clone(prefab, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    world.Frame(1.0f / 70);
    // Change the live copy every way the prefab set it up.
    first.Get<Crate>()->hp = 9;
    first.SetName("Battered");
    first.transform().Find("Lid")->sceneObject().SetName("Gone");
    world.CreateObject("Sticker", &first);

    SceneObject& second = world.Clone(first, glm::vec3(4.0f, 0.0f, 0.0f), glm::quat(1, 0, 0, 0));

    EXPECT_NE(&second, &first);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(second.name(), "Crate");
    EXPECT_EQ(second.Get<Crate>()->hp, 3);
    // The sticker was added to the live copy and not by the prefab, so a rebuilt tree has the lid
    // as its only child.
    ASSERT_EQ(second.transform().childCount(), 1u);
    Transform* lid = second.transform().Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(lid->sceneObject().Get<Crate>()->hp, 1);
    ExpectNear(second.transform().worldPosition(), {4.0f, 0.0f, 0.0f});
    EXPECT_TRUE(second.spawned());
    // The new object carries the same prefab, so it could be cloned in its turn.
    EXPECT_EQ(second.prefab(), prefab);
    EXPECT_EQ(first.Get<Crate>()->hp, 9) << "the original is left as it was";
}

}  // namespace
