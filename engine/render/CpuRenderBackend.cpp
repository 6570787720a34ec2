// CPU rasterisation of fills and soft marks into byte buffers, and readbacks that copy them.
// Depends on RenderBackend.
#include "engine/render/CpuRenderBackend.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {

namespace {

struct CpuPixels : RenderTexture::BackendData {
    std::vector<std::uint8_t> bytes;
};

// Pixel bounds from float coordinates, clamped before the cast so a mark far off the target (or not a
// number) cannot overflow the conversion.
int ClampedPixel(float v, int lo, int hi) {
    if (!(v > static_cast<float>(lo))) return lo;
    if (!(v < static_cast<float>(hi))) return hi;
    return static_cast<int>(v);
}

std::uint8_t ToByte(float fraction) {
    const float clamped = std::clamp(fraction, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

}  // namespace

std::vector<std::uint8_t>& CpuRenderBackend::Storage(const RenderTexture& target) {
    auto* pixels = dynamic_cast<CpuPixels*>(target.backendData());
    if (!pixels) {
        // First use (or a target last used by another backend): start from a cleared picture.
        auto made = std::make_unique<CpuPixels>();
        made->bytes.assign(target.byteSize(), 0);
        pixels = made.get();
        target.SetBackendData(std::move(made));
    }
    return pixels->bytes;
}

const std::vector<std::uint8_t>& CpuRenderBackend::Pixels(const RenderTexture& target) { return Storage(target); }

void CpuRenderBackend::Fill(const RenderTexture& target, glm::vec2 value) {
    std::vector<std::uint8_t>& bytes = Storage(target);
    const std::uint8_t red = ToByte(value.x);
    const std::uint8_t green = ToByte(value.y);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        bytes[i] = red;
        bytes[i + 1] = green;
    }
}

void CpuRenderBackend::RasteriseMark(const RenderTexture& target, const SoftMark& mark) {
    if (!(mark.radius > 0.0f)) return;
    std::vector<std::uint8_t>& bytes = Storage(target);
    const int w = target.width();
    const int h = target.height();
    // Only pixels whose centres can lie inside the circle: centre x + 0.5 within [cx - r, cx + r].
    const int x0 = ClampedPixel(std::ceil(mark.centre.x - mark.radius - 0.5f), 0, w);
    const int x1 = ClampedPixel(std::floor(mark.centre.x + mark.radius - 0.5f), -1, w - 1);
    const int y0 = ClampedPixel(std::ceil(mark.centre.y - mark.radius - 0.5f), 0, h);
    const int y1 = ClampedPixel(std::floor(mark.centre.y + mark.radius - 0.5f), -1, h - 1);
    const glm::vec2 full = mark.amount * 255.0f;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 d = glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - mark.centre;
            const float k = MarkFalloff(glm::length(d) / mark.radius);
            if (k <= 0.0f) continue;
            const std::size_t at = 2 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x);
            for (int c = 0; c < 2; ++c) {
                const long add = std::lround(full[c] * k);
                if (add <= 0) continue;
                const long sum = static_cast<long>(bytes[at + c]) + add;
                bytes[at + c] = static_cast<std::uint8_t>(std::min(sum, 255L));
            }
        }
}

ReadbackTicket CpuRenderBackend::StartReadback(const RenderTexture& target, std::vector<std::uint8_t>& destination) {
    const std::vector<std::uint8_t>& bytes = Storage(target);
    // assign keeps the buffer's capacity, so a caller reusing its buffers allocates nothing here.
    destination.assign(bytes.begin(), bytes.end());
    return {nextTicket_++};
}

bool CpuRenderBackend::IsReadbackDone(ReadbackTicket) { return true; }

void CpuRenderBackend::FinishReadback(ReadbackTicket, std::vector<std::uint8_t>&) {}

}  // namespace engine
