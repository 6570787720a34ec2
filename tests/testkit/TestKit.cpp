/*
 * Wraps one test's world in fresh process-wide state and turns finger and key calls into queued
 * input followed by a host step. Tap and Drag go through the single finger calls, so the record of
 * last positions stays right for them too. The store is installed once the world and host exist,
 * and taken out after both are gone.
 */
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

// Runs while prefs still exists, as that member is declared before reset_, so no pointer to a
// destroyed store stays installed.
TestWorld::Reset::~Reset() { engine::Prefs::Install(nullptr); }

void TestWorld::BuildGame() { content::BuildWorld(world); }

void TestWorld::FingerDown(int id, glm::vec2 p) {
    input().FingerDown(id, p);
    fingerPositions_[id] = p;
    host.Step();
}

void TestWorld::FingerMove(int id, glm::vec2 p) {
    input().FingerMove(id, p);
    fingerPositions_[id] = p;
    host.Step();
}

void TestWorld::FingerUp(int id) {
    // A finger with no recorded position lifts at (0, 0).
    auto it = fingerPositions_.find(id);
    FingerUp(id, it == fingerPositions_.end() ? glm::vec2(0.0f) : it->second);
}

void TestWorld::FingerUp(int id, glm::vec2 p) {
    input().FingerUp(id, p);
    fingerPositions_.erase(id);
    host.Step();
}

void TestWorld::Tap(int id, glm::vec2 p) {
    FingerDown(id, p);
    FingerUp(id, p);
}

void TestWorld::Drag(int id, glm::vec2 from, glm::vec2 to, int frames) {
    FingerDown(id, from);
    for (int i = 1; i <= frames; ++i)
        FingerMove(id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    FingerUp(id, to);
}

void TestWorld::PressKey(engine::Key key) {
    input().KeyDown(key);
    input().KeyUp(key);
    host.Step();
}

void TestWorld::HoldKey(engine::Key key) {
    input().KeyDown(key);
    host.Step();
}

void TestWorld::ReleaseKey(engine::Key key) {
    input().KeyUp(key);
    host.Step();
}

void TestWorld::UseStore(engine::PrefStore& store) { engine::Prefs::Install(&store); }

}  // namespace testkit
