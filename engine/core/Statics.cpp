/*
 * Runs the registered reset callbacks in registration order.
 */
#include "engine/core/Statics.hpp"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& Resets() {
    // Built on first use, so registrations during static initialization find a constructed list.
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void Statics::RegisterReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
void Statics::ResetAll() {
    for (auto& reset : Resets()) reset();
}

}  // namespace engine
