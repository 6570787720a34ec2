// The GPU side of a PictureSheet: one RGBA texture the sheet's scenes are rendered into through a
// framebuffer, cell by cell, with mipmaps for the sizes the interface shows it at. ES 3.0 only (the
// same code serves WebGL2). Needs a current context; the header includes no GL header.
// Depends on PictureSheet.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/draw/PictureSheet.hpp"

namespace engine::gles3 {

// This backend draws what the gathering put in its lists.
using namespace engine::draw;

class GlesPictureSheet {
public:
    GlesPictureSheet();
    ~GlesPictureSheet();
    GlesPictureSheet(const GlesPictureSheet&) = delete;
    GlesPictureSheet& operator=(const GlesPictureSheet&) = delete;

    // Draws a scene into the bound framebuffer in the square of `size` pixels at (x, y), cleared to clear.
    using DrawCell = std::function<void(const DrawList& scene, int x, int y, int size)>;
    // Renders every picture of the sheet into the texture; false (and the texture left clear) when the
    // framebuffer cannot be made. Leaves the default framebuffer bound.
    bool Bake(const PictureSheet& sheet, const DrawCell& draw);

    // The sheet's texture, or a single clear texel until a sheet has been baked (never 0, so a sampler
    // always reads something).
    unsigned texture() const;
    // A texture that is never rendered into, to bind while a bake is rendering into the sheet's own.
    unsigned placeholder() const { return placeholder_; }
    // The id of the last sheet baked, 0 for none.
    std::uint64_t bakedId() const { return bakedId_; }
    // Whether the last bake was asked for, whether or not it succeeded: a sheet that cannot be made is
    // not tried again every frame.
    std::uint64_t triedId() const { return triedId_; }

private:
    unsigned placeholder_ = 0, texture_ = 0, framebuffer_ = 0, depth_ = 0;
    int pixels_ = 0;
    std::uint64_t bakedId_ = 0, triedId_ = 0;
};

}  // namespace engine::gles3
