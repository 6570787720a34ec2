// Draws a DrawList with OpenGL ES 3.0 (the same code serves WebGL2): instanced low-poly meshes under one
// sun, free lit triangles, and shape and glyph quads from one font atlas. Needs a current ES 3.0 context;
// the header includes no GL header. Depends on DrawList.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/DrawList.hpp"

namespace engine::gles3 {

// This backend draws what the gathering put in its lists.
using namespace engine::draw;

struct FrameStats {
    int drawCalls = 0;
    std::size_t triangles = 0;
};

class GlesRenderer {
public:
    GlesRenderer();
    ~GlesRenderer();
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // Compiles the shaders and makes the meshes in the current context; false with the reason on failure.
    bool Init(std::string* error);
    // One byte of coverage a pixel, row 0 at the top, as the font bakes it.
    void SetFontAtlas(const std::vector<std::uint8_t>& coverage, int width, int height);

    // Draws the list into the default framebuffer of the given size in pixels; the first frame that
    // shows a picture of a new sheet bakes the sheet first.
    void Render(const DrawList& list, int width, int height);
    // The id of the picture sheet baked, 0 while none is.
    std::uint64_t bakedPictures() const;
    const FrameStats& stats() const { return stats_; }

    // Waits until the GPU has finished every command so far (for timing).
    static void Finish();
    // The current framebuffer as RGBA bytes, row 0 at the top (for screenshots).
    static void ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba);

private:
    // Draws the list into the bound framebuffer's rectangle at (x, y), cleared to the list's sky or,
    // for a picture, to clear.
    void DrawScene(const DrawList& list, int x, int y, int width, int height, bool picture);
    // Builds the cell fields' faces and uploads their colours, before anything of the frame is drawn.
    void PrepareCellFields(const DrawList& list);
    void DrawCellFields(const DrawList& list, const glm::mat4& viewProjection, glm::vec3 sun);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    FrameStats stats_;
};

}  // namespace engine::gles3
