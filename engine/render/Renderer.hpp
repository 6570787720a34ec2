// Renderers hold drawable data for a backend; property override blocks set per-renderer shader values
// without touching the shared material.
#pragma once
#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {

// A shader property's name as a small number, so blocks find values without comparing strings.
// Names are interned once, for the life of the process.
struct ShaderProperty {
    int id = -1;
    static ShaderProperty Of(const std::string& name);
    const std::string& name() const;
    bool operator==(const ShaderProperty&) const = default;
};

// Values in small flat arrays keyed by property id: a block copied into a block that has held as many
// values before allocates nothing.
class PropertyBlock {
public:
    void SetFloat(ShaderProperty p, float v) { Put(floats_, p.id, v); }
    void SetColor(ShaderProperty p, glm::vec4 c) { Put(colors_, p.id, c); }
    void SetVector(ShaderProperty p, glm::vec4 v) { Put(colors_, p.id, v); }
    float GetFloat(ShaderProperty p, float fallback = 0.0f) const {
        const float* v = Find(floats_, p.id);
        return v ? *v : fallback;
    }
    glm::vec4 GetColor(ShaderProperty p, glm::vec4 fallback = glm::vec4(0.0f)) const {
        const glm::vec4* v = Find(colors_, p.id);
        return v ? *v : fallback;
    }
    bool HasFloat(ShaderProperty p) const { return Find(floats_, p.id) != nullptr; }
    bool HasColor(ShaderProperty p) const { return Find(colors_, p.id) != nullptr; }

    void SetFloat(const std::string& name, float v) { SetFloat(ShaderProperty::Of(name), v); }
    void SetColor(const std::string& name, glm::vec4 c) { SetColor(ShaderProperty::Of(name), c); }
    void SetVector(const std::string& name, glm::vec4 v) { SetVector(ShaderProperty::Of(name), v); }
    float GetFloat(const std::string& name, float fallback = 0.0f) const {
        return GetFloat(ShaderProperty::Of(name), fallback);
    }
    glm::vec4 GetColor(const std::string& name, glm::vec4 fallback = glm::vec4(0.0f)) const {
        return GetColor(ShaderProperty::Of(name), fallback);
    }
    bool HasFloat(const std::string& name) const { return HasFloat(ShaderProperty::Of(name)); }
    bool HasColor(const std::string& name) const { return HasColor(ShaderProperty::Of(name)); }
    bool isEmpty() const { return floats_.empty() && colors_.empty(); }
    void Clear() {
        floats_.clear();
        colors_.clear();
    }

    // Every value, for a backend that uploads them: (property, value) in the order first set.
    const std::vector<std::pair<int, float>>& floats() const { return floats_; }
    const std::vector<std::pair<int, glm::vec4>>& colors() const { return colors_; }

private:
    template <class V>
    static void Put(std::vector<std::pair<int, V>>& values, int id, const V& v) {
        for (auto& [key, value] : values)
            if (key == id) {
                value = v;
                return;
            }
        values.emplace_back(id, v);
    }
    template <class V>
    static const V* Find(const std::vector<std::pair<int, V>>& values, int id) {
        for (const auto& [key, value] : values)
            if (key == id) return &value;
        return nullptr;
    }

    std::vector<std::pair<int, float>> floats_;
    std::vector<std::pair<int, glm::vec4>> colors_;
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
