// The render backend of hosts without a GPU (headless runs, tests): targets are byte buffers in the
// readback layout, marks are rasterised on the CPU. Depends on RenderBackend.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/RenderBackend.hpp"

namespace engine {

class CpuRenderBackend : public RenderBackend {
public:
    void Fill(const RenderTexture& target, glm::vec2 value) override;
    void RasteriseMark(const RenderTexture& target, const SoftMark& mark) override;
    // The copy is taken at once, so a readback is done as soon as it is started.
    ReadbackTicket StartReadback(const RenderTexture& target, std::vector<std::uint8_t>& destination) override;
    bool IsReadbackDone(ReadbackTicket ticket) override;
    void FinishReadback(ReadbackTicket ticket, std::vector<std::uint8_t>& destination) override;

    // The target's bytes as they are now (zeros for a target never drawn).
    const std::vector<std::uint8_t>& Pixels(const RenderTexture& target);

private:
    std::vector<std::uint8_t>& Storage(const RenderTexture& target);
    std::uint64_t nextTicket_ = 1;
};

}  // namespace engine
