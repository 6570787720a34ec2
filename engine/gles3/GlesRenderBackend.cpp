/*
 * Keeps render targets on the GPU and gets their pixels back without stalling the frame. Fill and
 * RasteriseMark draw into a target's framebuffer, which Impl::Target makes on first use and hands
 * to the RenderTexture to own. A readback takes three calls: StartReadback queues a copy into a
 * buffer with a fence behind it, IsReadbackDone polls that fence, and FinishReadback copies the
 * bytes out and recycles the buffer. Init must succeed before targets are filled or read back.
 */
#include "engine/gles3/GlesRenderBackend.hpp"
#include "engine/gles3/GlProgram.hpp"

#include <GLES3/gl3.h>
#ifdef __EMSCRIPTEN__
#include <webgl/webgl2.h>
#endif

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/Log.hpp"

namespace engine::gles3 {

namespace {

// The mark's quad covers its circle in the target's pixel space; each fragment adds the amount times
// the falloff at its pixel centre, exactly the curve MarkFalloff gives the CPU backend.
const char* kMarkVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform vec2 uCentre;
uniform float uRadius;
uniform vec2 uSize;
out vec2 vPixel;
void main() {
    vPixel = uCentre + aCorner * (uRadius + 1.0);
    gl_Position = vec4(vPixel / uSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The falloff is (1 - t²)², with t the distance over the radius: 5 pixels from the centre of a
// mark of radius 10, t is 0.5 and k is 0.75² = 0.5625. The highp default matches the vertex
// stage's, which the uniforms declared in both stages need for the program to link.
const char* kMarkFragment = R"(#version 300 es
precision highp float;
in vec2 vPixel;
uniform vec2 uCentre;
uniform float uRadius;
uniform vec2 uAmount;
out vec4 fragColor;
void main() {
    vec2 pixelCentre = floor(vPixel) + 0.5;
    float t = length(pixelCentre - uCentre) / uRadius;
    float k = t < 1.0 ? (1.0 - t * t) * (1.0 - t * t) : 0.0;
    fragColor = vec4(uAmount * k, 0.0, 0.0);
}
)";

// Owned by its RenderTexture once made, so destroying that texture deletes GL objects and needs
// the context current.
struct GpuTarget : RenderTexture::BackendData {
    GLuint texture = 0;
    GLuint framebuffer = 0;
    ~GpuTarget() override {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
};

}  // namespace

struct GlesRenderBackend::Impl {
    GLuint program = 0, vao = 0, vbo = 0;
    GLint centre = -1, radius = -1, size = -1, amount = -1;
    // One readback in flight. Its buffer belongs to this entry until FinishReadback moves it to
    // spareBuffers.
    struct Pending {
        std::uint64_t id = 0;
        GLuint buffer = 0;
        GLsync fence = nullptr;
        std::size_t bytes = 0;
    };
    std::vector<Pending> pending;
    std::vector<GLuint> spareBuffers;
    // Starts at 1, so a ticket of 0 matches no readback.
    std::uint64_t nextId = 1;

    ~Impl() {
        for (Pending& p : pending) {
            if (p.fence) glDeleteSync(p.fence);
            glDeleteBuffers(1, &p.buffer);
        }
        for (GLuint b : spareBuffers) glDeleteBuffers(1, &b);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
    }

    // Finds a target's GPU side, or makes it at the target's current size. Making one ends with
    // framebuffer 0 bound, so callers bind their framebuffer after this call, not before.
    GpuTarget& Target(const RenderTexture& target) {
        auto* gpu = dynamic_cast<GpuTarget*>(target.backendData());
        // The cast is also null for data of another type, which is then replaced.
        if (gpu) return *gpu;
        auto made = std::make_unique<GpuTarget>();
        glGenTextures(1, &made->texture);
        glBindTexture(GL_TEXTURE_2D, made->texture);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RG8, target.width(), target.height());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenFramebuffers(1, &made->framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, made->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made->texture, 0);
        // A new target starts cleared, as the CPU backend's does.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Taken before the move: the object stays where it is on the heap while its ownership
        // passes to the target.
        GpuTarget& ref = *made;
        target.SetBackendData(std::move(made));
        return ref;
    }
};

GlesRenderBackend::GlesRenderBackend() = default;
GlesRenderBackend::~GlesRenderBackend() = default;

// Everything is built in a local Impl and stored last, so a failed shader leaves impl_ unchanged.
bool GlesRenderBackend::Init(std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->program = BuildProgram(kMarkVertex, kMarkFragment, "the mark shader", error);
    if (!impl->program) return false;
    impl->centre = glGetUniformLocation(impl->program, "uCentre");
    impl->radius = glGetUniformLocation(impl->program, "uRadius");
    impl->size = glGetUniformLocation(impl->program, "uSize");
    impl->amount = glGetUniformLocation(impl->program, "uAmount");
    // Two triangles covering the square from -1 to 1, which the vertex shader scales to the mark's
    // radius plus a pixel.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &impl->vao);
    glBindVertexArray(impl->vao);
    glGenBuffers(1, &impl->vbo);
    glBindBuffer(GL_ARRAY_BUFFER, impl->vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    impl_ = std::move(impl);
    return true;
}

void GlesRenderBackend::Fill(const RenderTexture& target, glm::vec2 value) {
    GpuTarget& gpu = impl_->Target(target);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    // Scissor and colour mask both limit a clear; left over from another pass, they would leave
    // part of the target unfilled.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The x value lands in red and y in green, each held in 8 bits: 0.2 is stored as 51.
    glClearColor(std::clamp(value.x, 0.0f, 1.0f), std::clamp(value.y, 0.0f, 1.0f), 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlesRenderBackend::RasteriseMark(const RenderTexture& target, const SoftMark& mark) {
    // Written as a negation so that a NaN radius is refused along with zero and negative ones; the
    // shader divides by it.
    if (!(mark.radius > 0.0f) || !impl_) return;
    Impl& g = *impl_;
    GpuTarget& gpu = g.Target(target);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    glViewport(0, 0, target.width(), target.height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Source and target are summed and the 8-bit channels stop at 1, so 0.8 under a mark of 0.4
    // becomes 1.
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(g.program);
    glUniform2f(g.centre, mark.centre.x, mark.centre.y);
    glUniform1f(g.radius, mark.radius);
    glUniform2f(g.size, static_cast<float>(target.width()), static_cast<float>(target.height()));
    glUniform2f(g.amount, std::max(mark.amount.x, 0.0f), std::max(mark.amount.y, 0.0f));
    glBindVertexArray(g.vao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    // Blending and depth writes are put back, but the depth test and culling stay off: a later
    // pass that needs them must enable them itself.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ReadbackTicket GlesRenderBackend::StartReadback(const RenderTexture& target, std::vector<std::uint8_t>& destination) {
    (void)destination;
    Impl& g = *impl_;
    GpuTarget& gpu = g.Target(target);
    Impl::Pending p;
    p.id = g.nextId++;
    p.bytes = target.byteSize();
    if (!g.spareBuffers.empty()) {
        p.buffer = g.spareBuffers.back();
        g.spareBuffers.pop_back();
    } else {
        glGenBuffers(1, &p.buffer);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, p.buffer);
    // Allocating afresh lets a spare buffer serve a target of any size, whatever it held before.
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(p.bytes), nullptr, GL_STREAM_READ);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.framebuffer);
    // Rows are packed tightly: a row of 3 pixels is 6 bytes, which the default alignment of 4
    // would pad to 8.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a pack buffer bound, the null pointer means offset 0 in it, and the call need not wait
    // for the pixels.
    glReadPixels(0, 0, target.width(), target.height(), GL_RG, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    p.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Submitted now, so the fence can signal without anyone waiting on it.
    glFlush();
    g.pending.push_back(p);
    return {p.id};
}

// A ticket that is not pending, such as one already finished, counts as done, so a polling loop
// ends; FinishReadback then does nothing for it.
bool GlesRenderBackend::IsReadbackDone(ReadbackTicket ticket) {
    for (Impl::Pending& p : impl_->pending)
        if (p.id == ticket.id) {
            if (!p.fence) return true;
            // A timeout of zero only asks for the fence's state.
            const GLenum state = glClientWaitSync(p.fence, 0, 0);
            return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
        }
    return true;
}

// Does not check the fence itself: called before IsReadbackDone says true, it can stall until the
// GPU has finished the copy.
void GlesRenderBackend::FinishReadback(ReadbackTicket ticket, std::vector<std::uint8_t>& destination) {
    Impl& g = *impl_;
    auto it = std::find_if(g.pending.begin(), g.pending.end(), [&](const Impl::Pending& p) { return p.id == ticket.id; });
    if (it == g.pending.end()) return;
    destination.resize(it->bytes);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, it->buffer);
#ifdef __EMSCRIPTEN__
    // WebGL2 cannot map a buffer for reading: the bytes are copied out of it instead, which the fence
    // has made a copy that does not stall.
    glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(it->bytes), destination.data());
#else
    if (const void* mapped =
            glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(it->bytes), GL_MAP_READ_BIT)) {
        std::memcpy(destination.data(), mapped, it->bytes);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    } else {
        Log::Error("render: a readback's buffer could not be mapped; its picture is left empty");
        std::fill(destination.begin(), destination.end(), std::uint8_t{0});
    }
#endif
    // Left bound, it would make a later glReadPixels into ordinary memory take its pointer as an
    // offset into this buffer.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (it->fence) glDeleteSync(it->fence);
    // The buffer is saved before the erase, which invalidates the iterator.
    g.spareBuffers.push_back(it->buffer);
    g.pending.erase(it);
}

}  // namespace engine::gles3
