// Pieces the render-target tests share: a dug field seen by a camera looking straight down, with a
// brush and its target, and a readback run to completion.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/view/Camera.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderTargetBrush.hpp"
#include "tests/testkit/TestKit.hpp"

namespace rendertest {

// A field of width x height cells of `cell` units from the world origin along +x and +z, and a camera
// above its centre whose view is exactly the field, drawing into a target of one pixel per cell.
struct Field {
    Field(engine::World& world, int width = 40, int height = 40, float cell = 1.0f)
        : target(std::make_shared<engine::RenderTexture>(width, height)) {
        engine::SceneObject& o = world.CreateObject("FieldCamera");
        o.transform().SetWorldPosition(
            {static_cast<float>(width) * cell * 0.5f, 10.0f, static_cast<float>(height) * cell * 0.5f});
        o.transform().SetWorldAngles({90.0f, 0.0f, 0.0f});
        camera = &o.AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = static_cast<float>(height) * cell * 0.5f;
        brush = &o.AddComponent<engine::RenderTargetBrush>();
        brush->target = target;
        world.Spawn(o);
    }
    std::shared_ptr<engine::RenderTexture> target;
    engine::Camera* camera = nullptr;
    engine::RenderTargetBrush* brush = nullptr;
};

// The byte of channel c of pixel (x, y) in a readback of a target `width` pixels wide.
inline std::size_t ByteOf(int width, int x, int y, int c) {
    return 2 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) + c;
}

// Error lines of the engine log containing `text`.
inline int ErrorsMentioning(const std::string& text) {
    int n = 0;
    for (const engine::LogEntry& e : engine::Log::Entries())
        if (e.level == engine::LogLevel::Error && e.text.find(text) != std::string::npos) ++n;
    return n;
}

// Requests a readback of the target as it is now and runs frames until it arrives.
inline std::vector<std::uint8_t> ReadBack(testkit::TestWorld& t, const engine::RenderTexture& target) {
    std::vector<std::uint8_t> bytes;
    bool arrived = false;
    engine::RenderDevice::Of(t.world).RequestReadback(target, 0, engine::TextureFormat::RG8,
                                                      [&](const engine::ReadbackResult& r) {
                                                          bytes.assign(r.data.begin(), r.data.end());
                                                          arrived = true;
                                                      });
    EXPECT_TRUE(t.FramesUntil([&] { return arrived; }, 10)) << "readback never arrived";
    return bytes;
}

}  // namespace rendertest
