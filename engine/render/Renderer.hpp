// Renderers hold drawable data for a backend; property override blocks set per-renderer shader values
// without touching the shared material.
#pragma once
#include <array>
#include <cstddef>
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

// A few (property id, value) pairs, kept in place up to `Local` of them and on the heap past that, so a
// block of the usual one or two values never allocates, not even on its first write or copy.
template <class V, std::size_t Local>
class PropertyValues {
public:
    using Pair = std::pair<int, V>;
    const Pair* begin() const { return data(); }
    const Pair* end() const { return data() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        size_ = 0;
        spill_.clear();
    }
    void Put(int id, const V& v) {
        Pair* d = data();
        for (std::size_t i = 0; i < size_; ++i)
            if (d[i].first == id) {
                d[i].second = v;
                return;
            }
        if (size_ < Local) {
            local_[size_++] = {id, v};
            return;
        }
        // Past the local room every value moves to the heap, so they stay in one run.
        if (size_ == Local) spill_.assign(local_.begin(), local_.end());
        spill_.emplace_back(id, v);
        ++size_;
    }
    const V* Find(int id) const {
        for (const Pair& p : *this)
            if (p.first == id) return &p.second;
        return nullptr;
    }

private:
    Pair* data() { return size_ <= Local ? local_.data() : spill_.data(); }
    const Pair* data() const { return size_ <= Local ? local_.data() : spill_.data(); }

    std::array<Pair, Local> local_{};
    std::vector<Pair> spill_;
    std::size_t size_ = 0;
};

// Values in small flat arrays keyed by property id, held in the block itself: setting and copying
// blocks of a few values allocates nothing.
class PropertyBlock {
public:
    using Floats = PropertyValues<float, 2>;
    using Colors = PropertyValues<glm::vec4, 2>;

    void SetFloat(ShaderProperty p, float v) { floats_.Put(p.id, v); }
    void SetColor(ShaderProperty p, glm::vec4 c) { colors_.Put(p.id, c); }
    void SetVector(ShaderProperty p, glm::vec4 v) { colors_.Put(p.id, v); }
    float GetFloat(ShaderProperty p, float fallback = 0.0f) const {
        const float* v = floats_.Find(p.id);
        return v ? *v : fallback;
    }
    glm::vec4 GetColor(ShaderProperty p, glm::vec4 fallback = glm::vec4(0.0f)) const {
        const glm::vec4* v = colors_.Find(p.id);
        return v ? *v : fallback;
    }
    bool HasFloat(ShaderProperty p) const { return floats_.Find(p.id) != nullptr; }
    bool HasColor(ShaderProperty p) const { return colors_.Find(p.id) != nullptr; }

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
    const Floats& floats() const { return floats_; }
    const Colors& colors() const { return colors_; }

private:
    Floats floats_;
    Colors colors_;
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
