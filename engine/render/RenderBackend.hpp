// What the engine asks of a renderer for its render targets: fills, soft additive marks and
// asynchronous readbacks. Depends on glm and RenderTexture; backends (CPU now, GPU later) implement it.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/RenderTexture.hpp"

namespace engine {

// A soft round mark in a target's pixel space: (0, 0) is the outer corner of pixel (0, 0), so pixel
// (x, y) covers [x, x + 1) x [y, y + 1) and its centre is (x + 0.5, y + 0.5).
struct SoftMark {
    glm::vec2 centre{0.0f};
    float radius = 0.0f;
    // Added at the centre to red and green, as a fraction of the channel's full scale; results saturate.
    glm::vec2 amount{0.0f};
};

// How much of a mark's amount reaches a pixel centre at `distance / radius`: 1 at the centre, easing to 0
// at the rim and nothing beyond. Every backend must use this curve so marks read back the same.
inline float MarkFalloff(float distanceOverRadius) {
    if (!(distanceOverRadius < 1.0f)) return 0.0f;
    const float k = 1.0f - distanceOverRadius * distanceOverRadius;
    return k * k;
}

// Names one readback a backend has started; only meaningful to that backend.
struct ReadbackTicket {
    std::uint64_t id = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Every pixel set to `value` (red, green; 0..1 of full scale).
    virtual void Fill(const RenderTexture& target, glm::vec2 value) = 0;
    // Adds the mark to the target (additive blending, each channel saturating at full scale).
    virtual void RasteriseMark(const RenderTexture& target, const SoftMark& mark) = 0;

    // Starts copying the target as it is now, including every fill and mark made before this call.
    // `destination` is the caller's buffer for this readback; a backend may fill it at once or in
    // FinishReadback, but must not keep a reference to it between the calls.
    virtual ReadbackTicket StartReadback(const RenderTexture& target, std::vector<std::uint8_t>& destination) = 0;
    virtual bool IsReadbackDone(ReadbackTicket ticket) = 0;
    // Called once, after IsReadbackDone answered true, with the buffer given to StartReadback. Leaves the
    // picture in it: pixel (x, y) at byte BytesPerPixel * (y * width + x), channels in order, row 0 first.
    virtual void FinishReadback(ReadbackTicket ticket, std::vector<std::uint8_t>& destination) = 0;
};

}  // namespace engine
