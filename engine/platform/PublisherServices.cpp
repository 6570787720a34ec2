/*
 * Counts set-up calls in one process-wide integer, which the reset hook registered here puts back
 * to zero.
 */
#include "engine/platform/PublisherServices.hpp"

#include "engine/core/Statics.hpp"

namespace engine {
namespace {
int g_initializeCount = 0;
StaticReset g_reset([] { g_initializeCount = 0; });
}  // namespace

void PublisherServices::Initialize() { ++g_initializeCount; }
int PublisherServices::initializeCount() { return g_initializeCount; }

}  // namespace engine
