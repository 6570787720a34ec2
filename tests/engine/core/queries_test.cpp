/*
 * Checks lookups by name, by tag and by component type, above all how they treat objects that are
 * switched off themselves or sit under one that is. Markers carry ids, so a found component or a
 * whole result list can be compared as plain numbers. The component lookups skip inactive objects
 * by default and include them when passed true.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.hpp"

namespace {

using engine::SceneObject;

class Marker : public engine::Component {
public:
    explicit Marker(int markerId) : id(markerId) {}
    int id;
};

// Keeps the order of the input, so comparing the result checks the visiting order as well as the
// contents.
std::vector<int> Ids(const std::vector<Marker*>& markers) {
    std::vector<int> out;
    for (const Marker* m : markers) out.push_back(m->id);
    return out;
}

TEST(CoreQueries, FindByNameAndTagAnswerActiveObjectsOnly) {
    engine::World world;
    // Created first so a search in creation order meets them before the active one.
    auto& hidden = world.CreateObject("Door");
    hidden.SetTag("Exit");
    hidden.SwitchOn(false);
    auto& hall = world.CreateObject("Hall");
    hall.SwitchOn(false);
    // This object is never switched off itself. It is inactive only because hall is, which makes
    // it a different case from hidden.
    auto& underHall = world.CreateObject("Door", &hall);
    underHall.SetTag("Exit");
    auto& shown = world.CreateObject("Door");
    shown.SetTag("Exit");
    // underHall is not in this list because it belongs to hall's tree.
    for (SceneObject* o : {&hidden, &hall, &shown}) world.Spawn(*o);

    EXPECT_EQ(world.FindByName("Door"), &shown);
    EXPECT_EQ(world.FindByTag("Exit"), &shown);
    EXPECT_EQ(world.FindAllByTag("Exit"), (std::vector<SceneObject*>{&shown}));
    EXPECT_EQ(world.FindByName("Window"), nullptr);

    // With the last active match gone, the lookups give null and do not fall back to an inactive
    // object.
    shown.SwitchOn(false);
    EXPECT_EQ(world.FindByName("Door"), nullptr);
    EXPECT_EQ(world.FindByTag("Exit"), nullptr);

    // Switching on the parent alone makes underHall active. hidden was created earlier with the
    // same name and tag, but it is still off and stays passed over.
    hall.SwitchOn(true);
    EXPECT_EQ(world.FindByName("Door"), &underHall);
    EXPECT_EQ(world.FindByTag("Exit"), &underHall);
}

TEST(CoreQueries, GetInParentTakesTheNearestOnTheChain) {
    engine::World world;
    auto& grand = world.CreateObject("grand");
    auto& parent = world.CreateObject("parent", &grand);
    auto& child = world.CreateObject("child", &parent);
    auto& loner = world.CreateObject("loner");
    world.Spawn(grand);
    world.Spawn(loner);
    grand.AddComponent<Marker>(1);

    // Neither child nor parent has a marker yet, so the search has to climb two levels to reach
    // grand.
    ASSERT_NE(child.GetInParent<Marker>(), nullptr);
    EXPECT_EQ(child.GetInParent<Marker>()->id, 1);
    EXPECT_EQ(loner.GetInParent<Marker>(), nullptr);

    parent.AddComponent<Marker>(2);
    EXPECT_EQ(child.GetInParent<Marker>()->id, 2);

    auto& own = child.AddComponent<Marker>(3);
    EXPECT_EQ(child.GetInParent<Marker>()->id, 3) << "the object itself comes first";
    EXPECT_EQ(own.GetInParent<Marker>()->id, 3);

    // Inactive objects on the way are passed over unless asked for.
    parent.SwitchOn(false);
    // Switching off parent makes child inactive too, so markers 3 and 2 are both skipped and
    // grand's 1 is left, even though the search starts at child.
    EXPECT_EQ(child.GetInParent<Marker>()->id, 1);
    EXPECT_EQ(child.GetInParent<Marker>(true)->id, 3);
}

TEST(CoreQueries, GetInChildrenSkipsSwitchedOffBranchesUnlessAsked) {
    engine::World world;
    auto& root = world.CreateObject("root");
    auto& a = world.CreateObject("a", &root);
    auto& a1 = world.CreateObject("a1", &a);
    auto& b = world.CreateObject("b", &root);
    auto& b1 = world.CreateObject("b1", &b);
    auto& c = world.CreateObject("c", &root);
    auto& rootMarker = root.AddComponent<Marker>(1);
    a.AddComponent<Marker>(2);
    a1.AddComponent<Marker>(3);
    b.AddComponent<Marker>(4);
    b1.AddComponent<Marker>(5);
    c.AddComponent<Marker>(6);
    // This hides b's own marker 4 and, through it, b1's marker 5. The sibling c comes after b and
    // must still be visited.
    b.SwitchOn(false);
    world.Spawn(root);

    // A parent comes before its children, and a whole branch before the next sibling, so a1's 3
    // precedes c's 6.
    EXPECT_EQ(Ids(root.GetInChildren<Marker>()), (std::vector<int>{1, 2, 3, 6}));
    EXPECT_EQ(Ids(root.GetInChildren<Marker>(true)), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Ids(rootMarker.GetInChildren<Marker>()), (std::vector<int>{1, 2, 3, 6}));
    // Starting at the switched-off object itself gives no results unless inactive ones are asked
    // for.
    EXPECT_TRUE(b.GetInChildren<Marker>().empty());
    EXPECT_EQ(Ids(b.GetInChildren<Marker>(true)), (std::vector<int>{4, 5}));
    EXPECT_EQ(b.FindInChildren<Marker>(), nullptr);
    ASSERT_NE(b.FindInChildren<Marker>(true), nullptr);
    EXPECT_EQ(b.FindInChildren<Marker>(true)->id, 4);
}

}  // namespace
