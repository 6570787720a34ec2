// The camera over a field's dug surface: publishes its size and position to the shaders and reads the
// dug-surface render target back every frame into `colors` (two bytes a pixel, red then green, rows of
// 2 x width bytes, row 0 first), which the sand cells read.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderTexture.hpp"

namespace game {

class SetInteractiveShaderEffects : public engine::Component {
public:
    static SetInteractiveShaderEffects* instance;
    std::shared_ptr<engine::RenderTexture> rt;
    // Replaced as a whole by each completed readback, never written in place; empty until the first.
    std::vector<std::uint8_t> colors;

    void OnCreate() override;
    void OnFrame() override;
    void OnRemoved() override;
    void OnCompleteReadback(const engine::ReadbackResult& request);

    // Index of the green byte of pixel (x, y) for rows of `rowBytes` bytes.
    static std::size_t GreenIndex(int x, int y, int rowBytes) {
        return static_cast<std::size_t>(2 * x + 1 + rowBytes * y);
    }
};

}  // namespace game
