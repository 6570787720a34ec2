// Render targets: size checks and byte counts.
// Depends on the engine log.
#include "engine/render/RenderTexture.hpp"

#include <string>

#include "engine/core/Log.hpp"

namespace engine {

// Sets a target's size and bytes per pixel, from which byteSize() and ReadbackResult::At get their
// counts and offsets.
int BytesPerPixel(TextureFormat format) {
    switch (format) {
        case TextureFormat::RG8:
            return 2;
    }
    // A format without a case above ends here, making byteSize() 0.
    return 0;
}

namespace {
int AtLeastOnePixel(int size, const char* what) {
    if (size >= 1) return size;
    Log::Error(std::string("RenderTexture: ") + what + " of " + std::to_string(size) + " raised to 1");
    return 1;
}
}  // namespace

// Clamped before being stored, so HalfView can divide by height().
RenderTexture::RenderTexture(int width, int height, TextureFormat format)
    : width_(AtLeastOnePixel(width, "width")), height_(AtLeastOnePixel(height, "height")), format_(format) {}

// Widened before multiplying: 40000 x 30000 in RG8 is 2,400,000,000 bytes, too many for a 32-bit
// int.
std::size_t RenderTexture::byteSize() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
           static_cast<std::size_t>(BytesPerPixel(format_));
}

}  // namespace engine
