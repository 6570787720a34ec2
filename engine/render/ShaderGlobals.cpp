// Shader globals: named floats and vectors kept per world.
// Depends on the world.
#include "engine/render/ShaderGlobals.hpp"

namespace engine {

// Only the first call for a world adds the service; later calls find that same object with the
// values already set in it.
ShaderGlobals& ShaderGlobals::Of(World& world) {
    if (auto* existing = world.Service<ShaderGlobals>()) return *existing;
    return world.AddService<ShaderGlobals>();
}

namespace {
template <class Map, class V>
void Put(Map& map, std::string_view name, V value) {
    // The lookup works on the view, and a std::string is built only for a new name, whose key the
    // map must own.
    auto it = map.find(name);
    if (it != map.end())
        it->second = value;
    else
        map.emplace(std::string(name), value);
}

template <class Map, class V>
V Read(const Map& map, std::string_view name, V fallback) {
    // find leaves the map unchanged, where operator[] would insert an entry for an unset name.
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}
}  // namespace

void ShaderGlobals::SetGlobalFloat(std::string_view name, float value) { Put(floats_, name, value); }
void ShaderGlobals::SetGlobalVector(std::string_view name, glm::vec4 value) { Put(vectors_, name, value); }
float ShaderGlobals::GetGlobalFloat(std::string_view name, float fallback) const {
    return Read(floats_, name, fallback);
}
glm::vec4 ShaderGlobals::GetGlobalVector(std::string_view name, glm::vec4 fallback) const {
    return Read(vectors_, name, fallback);
}

}  // namespace engine
