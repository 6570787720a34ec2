// Render targets on the GPU (OpenGL ES 3.0 / WebGL2): each target an RG8 texture with its framebuffer,
// fills by clearing, soft marks drawn as quads with additive blending and the engine's falloff, and
// readbacks through a pixel-pack buffer and a fence that is polled, never waited on. Needs a current
// context; the header includes no GL header. Depends on RenderBackend.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.hpp"

namespace engine::gles3 {

class GlesRenderBackend final : public RenderBackend {
public:
    GlesRenderBackend();
    ~GlesRenderBackend() override;
    GlesRenderBackend(const GlesRenderBackend&) = delete;
    GlesRenderBackend& operator=(const GlesRenderBackend&) = delete;

    // False (with the reason) when the mark shader cannot be built in the current context.
    bool Init(std::string* error);

    void Fill(const RenderTexture& target, glm::vec2 value) override;
    void RasteriseMark(const RenderTexture& target, const SoftMark& mark) override;
    ReadbackTicket StartReadback(const RenderTexture& target, std::vector<std::uint8_t>& destination) override;
    bool IsReadbackDone(ReadbackTicket ticket) override;
    void FinishReadback(ReadbackTicket ticket, std::vector<std::uint8_t>& destination) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::gles3
