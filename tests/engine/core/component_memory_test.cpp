// Where components live: each kind keeps its alignment, and a slot given back by a destroyed component
// serves the next one without its old contents leaking into it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/World.hpp"

namespace {

constexpr float kFrame = 1.0f / 70.0f;

struct Small : engine::Component {
    int value = 7;
};
struct alignas(16) Aligned16 : engine::Component {
    float lanes[4] = {1, 2, 3, 4};
};
struct alignas(64) Aligned64 : engine::Component {
    float lanes[16] = {};
};
// Bigger than any slot kept side by side.
struct Large : engine::Component {
    std::array<std::uint8_t, 4000> bytes{};
};

template <class T>
bool AlignedAsItsType(const T& c) {
    return reinterpret_cast<std::uintptr_t>(&c) % alignof(T) == 0;
}

TEST(ComponentMemory, EveryKindKeepsItsAlignmentThroughCreateAndDestroy) {
    engine::World world;
    std::vector<engine::SceneObject*> objects;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 300; ++i) {
            engine::SceneObject& o = world.CreateObject("o");
            auto& small = o.AddComponent<Small>();
            auto& a16 = o.AddComponent<Aligned16>();
            auto& a64 = o.AddComponent<Aligned64>();
            auto& large = o.AddComponent<Large>();
            ASSERT_TRUE(AlignedAsItsType(small) && AlignedAsItsType(a16) && AlignedAsItsType(a64) && AlignedAsItsType(large))
                << "round " << round << ", object " << i;
            // Fresh members, whatever the slot held before.
            ASSERT_EQ(small.value, 7);
            ASSERT_EQ(a16.lanes[3], 4.0f);
            ASSERT_EQ(a64.lanes[15], 0.0f);
            ASSERT_EQ(large.bytes[3999], 0u);
            small.value = -1;
            a16.lanes[3] = -1.0f;
            a64.lanes[15] = -1.0f;
            large.bytes[3999] = 0xff;
            world.Spawn(o);
            objects.push_back(&o);
        }
        world.Frame(kFrame);
        // Every other one goes, so the next round fills slots given back among live ones.
        for (std::size_t i = 0; i < objects.size(); i += 2) world.Destroy(*objects[i]);
        world.Frame(kFrame);
        std::vector<engine::SceneObject*> kept;
        for (std::size_t i = 1; i < objects.size(); i += 2) kept.push_back(objects[i]);
        objects = kept;
    }
    // The ones still alive kept what was written into them.
    for (engine::SceneObject* o : objects) {
        ASSERT_EQ(o->Get<Small>()->value, -1);
        ASSERT_EQ(o->Get<Aligned64>()->lanes[15], -1.0f);
        ASSERT_EQ(o->Get<Large>()->bytes[3999], 0xff);
    }
}

}  // namespace
