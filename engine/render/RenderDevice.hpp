// The world's render device: the backend that draws into render targets, and asynchronous readbacks
// delivered on the main thread a set number of frames after they are asked for. Depends on the world.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/InlineFunction.hpp"
#include "engine/core/World.hpp"
#include "engine/render/RenderBackend.hpp"

namespace engine {

struct ReadbackResult {
    // A readback that could not be done (a mip level or format the target does not have): no data.
    bool hasError = false;
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RG8;
    // The frame (World time frameCount) the request was made in.
    std::uint64_t requestFrame = 0;
    // The target as it was when requested: pixel (x, y) at byte BytesPerPixel * (y * width + x),
    // channels in order (RG8: +0 red, +1 green), row 0 first. Valid only during the callback.
    std::span<const std::uint8_t> data;

    // One channel of one pixel; 0 outside the picture or on error.
    std::uint8_t At(int x, int y, int channel) const;
};

// Keeps up to 48 bytes of captures in place (a handle and a pointer or two), so a request allocates nothing.
using ReadbackCallback = InlineFunction<void(const ReadbackResult&), 48>;

class RenderDevice : public World::ServiceBase {
public:
    // A null backend means the CPU one.
    RenderDevice(World& world, std::unique_ptr<RenderBackend> backend);
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // The world's device, made on first use with the CPU backend.
    static RenderDevice& Of(World& world);
    // A host with a GPU installs its backend before anything draws; refused (logged) once a device exists.
    static RenderDevice& Install(World& world, std::unique_ptr<RenderBackend> backend);

    RenderBackend& backend() { return *backend_; }

    void ClearTarget(const RenderTexture& target, glm::vec2 value = glm::vec2(0.0f));
    void DrawMark(const RenderTexture& target, const SoftMark& mark);

    // Frames from a request to its callback: a request made in frame F is delivered at the start of frame
    // F + frames (in its events phase, before that frame's OnFrame), or later if the backend's copy is
    // not done by then. At least 1; a request keeps the count in force when it was made.
    void SetReadbackFrames(int frames);
    int readbackFrames() const { return readbackFrames_; }

    // Copies the target as it is now. The callback is called exactly once, on the main thread, and
    // callbacks come in request order. Only mip 0 in the target's own format can be read; other
    // requests are delivered in turn with hasError set. Callbacks still waiting when the world goes are
    // dropped. A callback capturing no more than 48 bytes is stored without allocating.
    void RequestReadback(const RenderTexture& target, int mip, TextureFormat format, ReadbackCallback callback);
    std::size_t pendingReadbacks() const { return count_; }

    // Runs from the world's events phase.
    void DeliverReadbacks();

private:
    struct Request {
        ReadbackTicket ticket;
        std::uint64_t requestFrame = 0;
        std::uint64_t dueFrame = 0;
        int width = 0;
        int height = 0;
        TextureFormat format = TextureFormat::RG8;
        bool hasError = false;
        ReadbackCallback callback;
        std::vector<std::uint8_t> bytes;
    };
    Request& PushRequest();

    World& world_;
    std::unique_ptr<RenderBackend> backend_;
    int readbackFrames_ = 2;
    // A ring of requests in order; slots and their byte buffers are reused, so a steady stream of
    // readbacks allocates nothing once the ring has met its largest load.
    std::vector<Request> ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::vector<std::uint8_t> delivering_;
};

}  // namespace engine
