#include "tests/testkit/TestKit.hpp"

#include "content/WorldBuilder.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"

namespace testkit {

TestWorld::Reset::Reset() {
    engine::Statics::ResetAll();
    engine::Log::Clear();
    engine::Log::SetEcho(false);
}

TestWorld::TestWorld(std::uint64_t seed, float frameTime) : world(seed), host(world, frameTime) {
    engine::Prefs::Install(&prefs);
}

TestWorld::~TestWorld() = default;

TestWorld::Reset::~Reset() { engine::Prefs::Install(nullptr); }

void TestWorld::BuildGame() { content::BuildWorld(world); }

void TestWorld::UseStore(engine::PrefStore& store) { engine::Prefs::Install(&store); }

}  // namespace testkit
