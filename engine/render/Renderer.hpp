// Renderers hold drawable data for a backend; property override blocks set per-renderer shader values
// without touching the shared material.
#pragma once
#include <glm/glm.hpp>
#include <map>
#include <string>

#include "engine/core/Component.hpp"

namespace engine {

class PropertyBlock {
public:
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    void SetColor(const std::string& name, glm::vec4 c) { colors_[name] = c; }
    void SetVector(const std::string& name, glm::vec4 v) { colors_[name] = v; }
    float GetFloat(const std::string& name, float fallback = 0.0f) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? fallback : it->second;
    }
    glm::vec4 GetColor(const std::string& name, glm::vec4 fallback = glm::vec4(0.0f)) const {
        auto it = colors_.find(name);
        return it == colors_.end() ? fallback : it->second;
    }
    bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }
    bool HasColor(const std::string& name) const { return colors_.count(name) != 0; }
    bool isEmpty() const { return floats_.empty() && colors_.empty(); }
    void Clear() {
        floats_.clear();
        colors_.clear();
    }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, glm::vec4> colors_;
};

class Renderer : public Component {
public:
    std::string material;
    glm::vec4 color{1.0f};

    void GetOverrideBlock(PropertyBlock& out) const { out = block_; }
    void SetOverrideBlock(const PropertyBlock& block) { block_ = block; }
    const PropertyBlock& propertyBlock() const { return block_; }

private:
    PropertyBlock block_;
};

}  // namespace engine
