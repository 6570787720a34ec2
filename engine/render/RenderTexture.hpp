// Render targets: a size and a pixel format, with storage the render backend attaches on first use.
// Depends on nothing but the standard library.
#pragma once
#include <cstddef>
#include <memory>

namespace engine {

enum class TextureFormat {
    // Two 8-bit unsigned channels, red then green; the dug-sand field keeps its depth in green.
    RG8,
};

int BytesPerPixel(TextureFormat format);

class RenderTexture {
public:
    // Storage a backend keeps for a target (a pixel buffer, a GPU texture); owned by the target.
    struct BackendData {
        virtual ~BackendData() = default;
    };

    // Sizes under one pixel are raised to one (logged), so a target always has pixels to read.
    RenderTexture(int width, int height, TextureFormat format = TextureFormat::RG8);
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    // Bytes of the whole picture: rows of width * BytesPerPixel bytes, row 0 first.
    std::size_t byteSize() const;

    // Const because the backend's storage is a cache of the target, made when it is first drawn or read.
    BackendData* backendData() const { return backendData_.get(); }
    void SetBackendData(std::unique_ptr<BackendData> data) const { backendData_ = std::move(data); }

private:
    int width_;
    int height_;
    TextureFormat format_;
    mutable std::unique_ptr<BackendData> backendData_;
};

}  // namespace engine
