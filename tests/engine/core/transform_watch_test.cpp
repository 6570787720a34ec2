// Change tracking of transforms: a change of a watched transform, or of any transform above one,
// reaches the channel's consumer with just the watched transforms under it; nothing else does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.hpp"

namespace {

using engine::SceneObject;
using engine::Transform;
using engine::World;

// Drains the channel, so a second call without changes in between gives an empty list. Sorting and
// removing duplicates leaves a set of names, which makes the comparisons independent of the order
// in which transforms are reported.
std::vector<std::string> Take(World& world, int channel) {
    std::vector<std::string> seen;
    world.TakeTransformChanges(channel, [&](Transform& t) { seen.push_back(t.sceneObject().name()); });
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    return seen;
}

// Members initialise in the order they are declared, so the world must come before the channel and
// the objects, and each parent before its children. Only leaf and other are watched; loose is a
// second root with nothing under it.
struct Tree {
    World world;
    int channel = world.OpenTransformChannel();
    SceneObject& root = world.CreateObject("root");
    SceneObject& branch = world.CreateObject("branch", &root);
    SceneObject& leaf = world.CreateObject("leaf", &branch);
    SceneObject& other = world.CreateObject("other", &root);
    SceneObject& loose = world.CreateObject("loose");
    Tree() {
        leaf.transform().Watch(channel);
        other.transform().Watch(channel);
        // Throws away whatever building the tree has reported, so each test starts with an empty
        // channel.
        Take(world, channel);
    }
};

using Names = std::vector<std::string>;

TEST(TransformWatch, AChangeAboveAWatchedTransformReportsOnlyTheWatchedOnesUnderIt) {
    Tree t;
    t.branch.transform().SetPosition({1, 0, 0});
    EXPECT_EQ(Take(t.world, t.channel), Names{"leaf"});
    t.root.transform().SetWorldRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
    EXPECT_EQ(Take(t.world, t.channel), (Names{"leaf", "other"}));
    t.leaf.transform().SetScale({2, 2, 2});
    t.leaf.transform().SetWorldPosition({3, 0, 0});
    EXPECT_EQ(Take(t.world, t.channel), Names{"leaf"}) << "one report however often it changed";
    EXPECT_EQ(Take(t.world, t.channel), Names{}) << "taken changes are gone";
}

TEST(TransformWatch, ChangesWithNothingWatchedBelowAreNotReported) {
    Tree t;
    // An unwatched transform with no watched descendants gives no report, even though its world
    // pose changes.
    t.loose.transform().SetWorldPosition({5, 5, 5});
    EXPECT_EQ(Take(t.world, t.channel), Names{});
    t.leaf.transform().Unwatch(t.channel);
    t.branch.transform().SetPosition({1, 0, 0});
    EXPECT_EQ(Take(t.world, t.channel), Names{});
    // Another channel sees its own watches only.
    const int second = t.world.OpenTransformChannel();
    // The root's move passes leaf, which is no longer watched, and reaches other on the first
    // channel. The second channel has no watches, so it stays empty.
    t.root.transform().SetPosition({0, 1, 0});
    EXPECT_EQ(Take(t.world, t.channel), Names{"other"});
    EXPECT_EQ(Take(t.world, second), Names{});
}

TEST(TransformWatch, ReparentingCarriesTheWatchesToTheNewParent) {
    Tree t;
    // Keeping the world pose does not suppress the report: the leaf counts as changed although it
    // stays where it was.
    t.branch.transform().SetParent(&t.loose.transform(), true);
    EXPECT_EQ(Take(t.world, t.channel), Names{"leaf"}) << "a new parent is a change";
    // Read after the reparenting, so the comparison at the end covers just the two moves.
    const auto version = t.world.hierarchyVersion();
    t.root.transform().SetPosition({0, 1, 0});
    EXPECT_EQ(Take(t.world, t.channel), Names{"other"}) << "the old parent no longer leads to the leaf";
    t.loose.transform().SetPosition({0, 1, 0});
    EXPECT_EQ(Take(t.world, t.channel), Names{"leaf"});
    EXPECT_EQ(t.world.hierarchyVersion(), version) << "moves do not change the hierarchy";
}

TEST(TransformWatch, ADestroyedTransformLeavesNoChangeBehindAndTakesItsWatchesWithIt) {
    Tree t;
    // Leaves a change pending on the leaf before its parent is destroyed. The channel must drop
    // it, or Take would be handed a transform that no longer exists.
    t.leaf.transform().SetPosition({1, 0, 0});
    t.world.DestroyImmediate(t.branch);
    EXPECT_EQ(Take(t.world, t.channel), Names{});
    // Removes the last remaining watch, since the leaf's went with the destroyed branch. The root
    // then moves with unwatched children only.
    t.other.transform().Unwatch(t.channel);
    SceneObject& fresh = t.world.CreateObject("fresh", &t.root);
    (void)fresh;
    t.root.transform().SetPosition({0, 2, 0});
    EXPECT_EQ(Take(t.world, t.channel), Names{}) << "nothing is watched under the root any more";
}

}  // namespace
