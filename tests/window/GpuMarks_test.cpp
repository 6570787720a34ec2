// The dug surface on the GPU: fills and soft marks drawn by the ES 3.0 backend read back the same
// bytes as the CPU backend draws (within 1 a channel), in the same layout, through the render device's
// readback callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Statics.hpp"
#include "engine/platform/sdl/SdlHost.hpp"
#include "engine/render/CpuRenderBackend.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/gles3/GlesRenderBackend.hpp"
#include "tests/window/XvfbServer.hpp"

namespace {

struct Case {
    const char* what;
    glm::vec2 fill;
    std::vector<engine::SoftMark> marks;
};

std::vector<std::uint8_t> ReadBack(engine::RenderBackend& backend, const engine::RenderTexture& target) {
    std::vector<std::uint8_t> bytes;
    const engine::ReadbackTicket ticket = backend.StartReadback(target, bytes);
    // Polled as a frame loop would, never waited on.
    for (int i = 0; i < 1000 && !backend.IsReadbackDone(ticket); ++i) engine::SdlHost::SleepSeconds(0.001);
    EXPECT_TRUE(backend.IsReadbackDone(ticket));
    backend.FinishReadback(ticket, bytes);
    return bytes;
}

// A 64 x 64 hidden window, silent: enough for a GL context and its render targets.
std::unique_ptr<engine::SdlHost> OpenSmallHiddenWindow(engine::World& world, std::string& error) {
    engine::WindowSettings settings;
    settings.hidden = true;
    settings.audio = false;
    settings.width = settings.height = 64;
    return engine::SdlHost::Open(world, settings, &error);
}

}  // namespace

TEST(GpuMarks, TheGpuBackendDrawsTheBytesTheCpuBackendDraws) {
    START_XVFB_OR_SKIP(server);
    engine::Statics::ResetAll();
    engine::World world(1);
    std::string error;
    auto host = OpenSmallHiddenWindow(world, error);
    ASSERT_TRUE(host) << error;
    engine::gles3::GlesRenderBackend gpu;
    ASSERT_TRUE(gpu.Init(&error)) << error;
    engine::CpuRenderBackend cpu;

    // Many overlapping marks, so sums saturate; marks over the edges and corners; a mark thinner than a
    // pixel; a mark on a pixel centre; a large one covering the whole target.
    std::vector<engine::SoftMark> trail;
    for (int i = 0; i < 60; ++i)
        trail.push_back({{5.0f + 0.5f * static_cast<float>(i), 20.0f + 8.0f * std::sin(0.3f * static_cast<float>(i))},
                         2.5f,
                         {0.0f, 0.08f}});
    const Case cases[] = {
        {"one soft mark", {0, 0}, {{{20.0f, 20.0f}, 4.0f, {0.3f, 0.6f}}}},
        {"a trail that saturates", {0, 0}, trail},
        {"marks over the edges and corners",
         {0.1f, 0.2f},
         {{{0.0f, 0.0f}, 3.0f, {0.5f, 0.5f}}, {{40.0f, 17.0f}, 5.0f, {0.2f, 0.9f}}, {{39.5f, 39.5f}, 2.0f, {1.0f, 1.0f}}}},
        {"a mark thinner than a pixel and one on a pixel centre",
         {0, 0},
         {{{10.3f, 10.7f}, 0.4f, {1.0f, 1.0f}}, {{30.5f, 30.5f}, 1.0f, {0.7f, 0.1f}}}},
        {"a mark covering the target", {0.0f, 0.5f}, {{{20.0f, 20.0f}, 40.0f, {0.25f, 0.25f}}}},
        {"a full fill only", {1.0f, 0.5f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::RenderTexture onGpu(40, 40), onCpu(40, 40);
        gpu.Fill(onGpu, c.fill);
        cpu.Fill(onCpu, c.fill);
        for (const engine::SoftMark& m : c.marks) {
            gpu.RasteriseMark(onGpu, m);
            cpu.RasteriseMark(onCpu, m);
        }
        const auto a = ReadBack(gpu, onGpu), b = ReadBack(cpu, onCpu);
        ASSERT_EQ(a.size(), b.size());
        int worst = 0, marked = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            worst = std::max(worst, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
            if (b[i] != b[0]) ++marked;
        }
        EXPECT_LE(worst, 1) << "bytes differ by " << worst;
        if (!c.marks.empty()) {
            EXPECT_GT(marked, 0) << "the case marks nothing";
        }
    }
}

TEST(GpuMarks, ReadbacksThroughTheDeviceArriveInOrderWithTheTargetsPicture) {
    START_XVFB_OR_SKIP(server);
    engine::Statics::ResetAll();
    auto worldOwner = std::make_unique<engine::World>(1);
    engine::World& world = *worldOwner;
    std::string error;
    auto host = OpenSmallHiddenWindow(world, error);
    ASSERT_TRUE(host) << error;
    auto backend = std::make_unique<engine::gles3::GlesRenderBackend>();
    ASSERT_TRUE(backend->Init(&error)) << error;
    engine::RenderDevice& device = engine::RenderDevice::Install(world, std::move(backend));
    engine::RenderTexture target(8, 4);
    device.ClearTarget(target, {0.0f, 0.0f});
    device.DrawMark(target, {{2.5f, 1.5f}, 0.6f, {0.0f, 1.0f}});
    std::vector<int> order;
    int green = -1, red = -1;
    device.RequestReadback(target, 0, engine::TextureFormat::RG8, [&](const engine::ReadbackResult& r) {
        order.push_back(1);
        EXPECT_FALSE(r.hasError);
        EXPECT_EQ(r.width, 8);
        EXPECT_EQ(r.height, 4);
        green = r.At(2, 1, 1);
        red = r.At(2, 1, 0);
    });
    device.ClearTarget(target, {1.0f, 0.0f});
    device.RequestReadback(target, 0, engine::TextureFormat::RG8, [&](const engine::ReadbackResult& r) {
        order.push_back(2);
        EXPECT_EQ(r.At(5, 3, 0), 255);
    });
    for (int i = 0; i < 10; ++i) world.Frame(1.0f / 70.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(green, 255);
    EXPECT_EQ(red, 0);
    // The device's targets live in the window's context: the world goes first.
    worldOwner.reset();
}
