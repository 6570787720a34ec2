/*
 * Checks how ObjectPool creates, reuses, adopts and destroys elements, and what it refuses. A
 * probe supplies the callbacks and records their calls, so the tests can compare the pool's own
 * counts with what the callbacks saw. Refusals are also counted in the engine log, which the tests
 * share and therefore clear just before the calls whose errors they count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/ObjectPool.hpp"
#include "tests/engine/core/event_log.hpp"

namespace {

// Elements are ids handed out by the create callback; every callback is counted.
struct PoolProbe {
    int nextId = 0;
    int created = 0;
    std::vector<int> taken;
    std::vector<int> returned;
    std::vector<int> destroyed;

    // The lambdas hold this, so the probe must stay in place and outlive the pool, whose
    // destructor still calls them; the tests declare the probe first for that reason. Ids start at
    // 1 because nextId is raised before it is returned.
    engine::ObjectPool<int>::Callbacks Callbacks() {
        return {[this] {
                    ++created;
                    return ++nextId;
                },
                [this](int& id) { taken.push_back(id); }, [this](int& id) { returned.push_back(id); },
                [this](int& id) { destroyed.push_back(id); }};
    }
};

TEST(CoreObjectPool, TakeCreatesOnlyWhenNothingIsIdleAndCountsFollow) {
    PoolProbe p;
    engine::ObjectPool<int> pool(p.Callbacks());

    const int a = pool.Take();
    const int b = pool.Take();
    EXPECT_NE(a, b);
    EXPECT_EQ(p.created, 2);
    EXPECT_EQ(pool.CountAll(), 2u);
    EXPECT_EQ(pool.CountActive(), 2u);
    EXPECT_EQ(pool.CountInactive(), 0u);

    EXPECT_TRUE(pool.Return(a));
    EXPECT_EQ(p.returned, (std::vector<int>{a}));
    EXPECT_EQ(pool.CountActive(), 1u);
    EXPECT_EQ(pool.CountInactive(), 1u);

    EXPECT_EQ(pool.Take(), a) << "an idle element is handed out again";
    EXPECT_EQ(p.created, 2);
    // The take callback runs for a reused element as well as for a new one, so a appears twice.
    EXPECT_EQ(p.taken, (std::vector<int>{a, b, a}));
    EXPECT_TRUE(p.destroyed.empty());
}

TEST(CoreObjectPool, ReturningTheSameElementTwiceIsRefusedAndLogged) {
    PoolProbe p;
    engine::ObjectPool<int> pool(p.Callbacks());
    const int a = pool.Take();
    ASSERT_TRUE(pool.Return(a));
    engine::Log::Clear();

    EXPECT_FALSE(pool.Return(a));

    EXPECT_EQ(core_test::ErrorCount(), 1u);
    EXPECT_EQ(pool.CountInactive(), 1u);
    EXPECT_EQ(p.returned.size(), 1u) << "a refused return does not reach the return callback";
    // Had the refused return queued a second entry, a would come out twice. Instead the first take
    // empties the pool and the next one has to create the following id.
    EXPECT_EQ(pool.Take(), a);
    EXPECT_EQ(pool.Take(), a + 1) << "the element was not queued twice";
}

TEST(CoreObjectPool, ReturnsBeyondMaxSizeAreDestroyed) {
    PoolProbe p;
    {
        // The last argument limits how many elements may sit idle. Returning a and b reaches the
        // limit of 2, so c is destroyed and also leaves CountAll, which drops from 3 to 2.
        engine::ObjectPool<int> pool(p.Callbacks(), true, 4, 2);
        const int a = pool.Take();
        const int b = pool.Take();
        const int c = pool.Take();
        EXPECT_TRUE(pool.Return(a));
        EXPECT_TRUE(pool.Return(b));
        EXPECT_TRUE(pool.Return(c));

        EXPECT_EQ(p.destroyed, (std::vector<int>{c}));
        EXPECT_EQ(pool.CountInactive(), 2u);
        EXPECT_EQ(pool.CountAll(), 2u);
        EXPECT_EQ(pool.CountActive(), 0u);
    }
    // The pool's end destroys what it still holds.
    EXPECT_EQ(p.destroyed.size(), 3u);
}

TEST(CoreObjectPool, AnAdoptedElementIsCountedAsOneOfItsOwn) {
    PoolProbe p;
    // Both pools use one probe, so their ids cannot clash: stray is 1 and own is 2.
    engine::ObjectPool<int> earlier(p.Callbacks());
    const int stray = earlier.Take();
    engine::ObjectPool<int> pool(p.Callbacks(), true, 4, 1);
    const int own = pool.Take();

    // Adoption brings the element in as idle and runs the return callback on it, so the total
    // rises from 1 to 2 while the active count stays at 1.
    EXPECT_TRUE(pool.Adopt(stray));
    EXPECT_EQ(pool.CountAll(), 2u);
    EXPECT_EQ(pool.CountInactive(), 1u);
    EXPECT_EQ(pool.CountActive(), 1u);
    EXPECT_EQ(p.returned, (std::vector<int>{stray}));
    engine::Log::Clear();
    EXPECT_FALSE(pool.Adopt(stray)) << "already here";
    EXPECT_EQ(core_test::ErrorCount(), 1u);
    EXPECT_EQ(pool.CountAll(), 2u);

    // Beyond the maximum an adopted element is destroyed like any other return.
    EXPECT_TRUE(pool.Return(own));
    EXPECT_EQ(p.destroyed, (std::vector<int>{own}));
    EXPECT_EQ(pool.CountAll(), 1u);
    EXPECT_EQ(pool.CountActive(), 0u);
    // own was destroyed on its return, so the adopted element is the one left to hand out.
    EXPECT_EQ(pool.Take(), stray);
}

TEST(CoreObjectPool, ReturningTwiceIsRefusedHoweverManyAreIdle) {
    PoolProbe p;
    // The idle limit is far above 5000, so no return in this test destroys an element.
    engine::ObjectPool<int> pool(p.Callbacks(), true, 10, 100000);
    std::vector<int> out;
    for (int i = 0; i < 5000; ++i) out.push_back(pool.Take());
    for (int id : out) ASSERT_TRUE(pool.Return(id));
    EXPECT_EQ(pool.CountInactive(), 5000u);
    engine::Log::Clear();
    // This id was returned in the middle of the run and the next one first, so the refusal must
    // work wherever the element sits among the idle ones.
    EXPECT_FALSE(pool.Return(out[1234])) << "already idle";
    EXPECT_FALSE(pool.Return(out.front()));
    // Taken again, an element may come back once more.
    const int again = pool.Take();
    // The element returned last is handed out first.
    EXPECT_EQ(again, out.back());
    EXPECT_TRUE(pool.Return(again));
    EXPECT_FALSE(pool.Return(again));
    EXPECT_EQ(core_test::ErrorCount(), 3u);
    pool.Clear();
    EXPECT_EQ(pool.CountInactive(), 0u);
    // Ids 1 to 5000 were used before the clear, so 5001 shows that the create callback ran again.
    EXPECT_EQ(pool.Take(), 5001) << "a cleared pool makes new ones";
    EXPECT_TRUE(pool.Return(5001));
}

}  // namespace
