// Shader values shared by every material of a world (the dug field's size and position, a time),
// set by name by game code and read by the render backend. Depends on the world and glm.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/World.hpp"

namespace engine {

class ShaderGlobals : public World::ServiceBase {
public:
    // The world's globals, made on first use.
    static ShaderGlobals& Of(World& world);

    // Setting a name already set allocates nothing, so a value may be refreshed every frame.
    void SetGlobalFloat(std::string_view name, float value);
    void SetGlobalVector(std::string_view name, glm::vec4 value);
    // Floats and vectors are separate: a name set as one is not read as the other. Unset names read as
    // the fallback.
    float GetGlobalFloat(std::string_view name, float fallback = 0.0f) const;
    glm::vec4 GetGlobalVector(std::string_view name, glm::vec4 fallback = glm::vec4(0.0f)) const;
    bool HasGlobalFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }
    bool HasGlobalVector(std::string_view name) const { return vectors_.find(name) != vectors_.end(); }

private:
    // std::less<> looks names up without making a string.
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, glm::vec4, std::less<>> vectors_;
};

}  // namespace engine
