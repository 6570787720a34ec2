// The render device service: forwards drawing to its backend and keeps the ordered queue of readbacks.
// Depends on the world, the engine log and the CPU backend (the default).
#include "engine/render/RenderDevice.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/render/CpuRenderBackend.hpp"

namespace engine {

std::uint8_t ReadbackResult::At(int x, int y, int channel) const {
    const int bpp = BytesPerPixel(format);
    if (hasError || x < 0 || y < 0 || x >= width || y >= height || channel < 0 || channel >= bpp) return 0;
    const std::size_t at = static_cast<std::size_t>(bpp) * (static_cast<std::size_t>(y) * width + x) + channel;
    return at < data.size() ? data[at] : 0;
}

RenderDevice::RenderDevice(World& world, std::unique_ptr<RenderBackend> backend)
    : world_(world), backend_(backend ? std::move(backend) : std::make_unique<CpuRenderBackend>()) {
    // Services live as long as their world, so the system never outlives the device.
    world_.AddSystem(FramePhase::Events, [this] { DeliverReadbacks(); });
}

RenderDevice& RenderDevice::Of(World& world) {
    if (auto* existing = world.Service<RenderDevice>()) return *existing;
    return world.AddService<RenderDevice>(world, nullptr);
}

RenderDevice& RenderDevice::Install(World& world, std::unique_ptr<RenderBackend> backend) {
    if (auto* existing = world.Service<RenderDevice>()) {
        // Targets already drawn hold the old backend's storage, and its readbacks are in flight.
        Log::Error("RenderDevice: a backend can only be installed before the device is first used");
        return *existing;
    }
    return world.AddService<RenderDevice>(world, std::move(backend));
}

void RenderDevice::ClearTarget(const RenderTexture& target, glm::vec2 value) { backend_->Fill(target, value); }

void RenderDevice::DrawMark(const RenderTexture& target, const SoftMark& mark) {
    backend_->RasteriseMark(target, mark);
}

void RenderDevice::SetReadbackFrames(int frames) {
    if (frames < 1) {
        Log::Error("RenderDevice: readbacks take at least one frame; asked for " + std::to_string(frames));
        frames = 1;
    }
    readbackFrames_ = frames;
}

RenderDevice::Request& RenderDevice::PushRequest() {
    if (count_ == ring_.size()) {
        std::vector<Request> bigger(std::max<std::size_t>(4, ring_.size() * 2));
        for (std::size_t i = 0; i < count_; ++i) bigger[i] = std::move(ring_[(head_ + i) % ring_.size()]);
        ring_.swap(bigger);
        head_ = 0;
    }
    Request& r = ring_[(head_ + count_) % ring_.size()];
    ++count_;
    return r;
}

void RenderDevice::RequestReadback(const RenderTexture& target, int mip, TextureFormat format, ReadbackCallback callback) {
    Request& r = PushRequest();
    r.requestFrame = world_.time().frameCount;
    r.dueFrame = r.requestFrame + static_cast<std::uint64_t>(readbackFrames_);
    r.width = target.width();
    r.height = target.height();
    r.format = format;
    r.callback = std::move(callback);
    r.hasError = mip != 0 || format != target.format();
    if (r.hasError) {
        Log::Error("RenderDevice: only mip 0 in the target's own format can be read back; asked for mip " +
                   std::to_string(mip) + (format != target.format() ? " in another format" : ""));
        r.bytes.clear();
        return;
    }
    r.ticket = backend_->StartReadback(target, r.bytes);
}

void RenderDevice::DeliverReadbacks() {
    const std::uint64_t frame = world_.time().frameCount;
    while (count_ > 0) {
        Request& r = ring_[head_];
        if (r.dueFrame > frame) break;
        if (!r.hasError) {
            // A later request never overtakes an earlier one, so the game sees pictures in order.
            if (!backend_->IsReadbackDone(r.ticket)) break;
            backend_->FinishReadback(r.ticket, r.bytes);
        }
        ReadbackResult result;
        result.hasError = r.hasError;
        result.width = r.width;
        result.height = r.height;
        result.format = r.format;
        result.requestFrame = r.requestFrame;
        // The slot is free before the callback runs, so the callback may ask for the next readback; the
        // bytes move to the delivery buffer (and its old buffer to the slot) so nothing is allocated.
        delivering_.swap(r.bytes);
        if (!result.hasError) result.data = std::span<const std::uint8_t>(delivering_.data(), delivering_.size());
        ReadbackCallback callback = std::move(r.callback);
        r.callback = nullptr;
        head_ = (head_ + 1) % ring_.size();
        --count_;
        if (callback) callback(result);
    }
}

}  // namespace engine
